// The exported routines of the library and their argument-slot counts.
//
// This table is the single source of the exported surface. From it the build makes
// the Linux version script (only these names leave the shared library), the Windows
// module-definition file (each routine as NAME and as _NAME@4*slots), and
// export_check.cpp asserts at compile time that every C prototype in the public
// header has exactly that many parameters. A character argument counts two slots:
// its address and the by-value length that follows it.
//
// One row per routine: X(NAME, SLOTS). Keep the rows one to a line; the build reads
// them with a regular expression.
#ifndef ZARNU_EXPORT_TABLE_H
#define ZARNU_EXPORT_TABLE_H

#define ZARNU_EXPORTS(X) \
  X(CRDPRM, 12)

#endif

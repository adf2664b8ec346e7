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
  X(CRDPRM, 12) \
  X(LL2EN, 7) \
  X(EN2LL, 7) \
  X(MERID, 4) \
  X(DEFINE_DATUM, 8) \
  X(CONVERT_DATUM, 10) \
  X(SETGRT, 6) \
  X(CLCEST, 7) \
  X(CLCNTH, 7) \
  X(CLCLAT, 7) \
  X(CLCLON, 7) \
  X(INTERP_LINE, 9) \
  X(INTERP_LINE8, 9) \
  X(LL2EN_LINE, 5) \
  X(EN2LL_LINE, 5) \
  X(INWIN, 3) \
  X(WINDOW_LINE, 12) \
  X(FONTDEF, 1) \
  X(BUF2VAL, 4) \
  X(VAL2BUF, 4) \
  X(CHREVARR, 2) \
  X(CHREVARR8, 2) \
  X(CLOSBUFF, 4) \
  X(CPYBYT, 2) \
  X(FCLOSE, 1) \
  X(FCREAT, 3) \
  X(FOPEN, 3) \
  X(GETBUF, 8) \
  X(OPENBUFF, 6) \
  X(PUTBUF, 7) \
  X(RDPLTVEC, 8) \
  X(REVBYT, 1) \
  X(REVBYT8, 1) \
  X(FINDFILEINPATH, 4) \
  X(FSYSTEM, 2) \
  X(IBMTOSINGLE, 3) \
  X(SINGLETOIBM, 3) \
  X(SINGLETOIBM_OLD, 3) \
  X(READ_SEGY_TRACES, 14) \
  X(CALCULATE_FACET_RESPONSE, 18) \
  X(CALCULATE_FACET_RESPONSE_V2, 18) \
  X(TESKMAGNET, 16) \
  X(IGRF10, 12) \
  X(IGRF_GEO, 9) \
  X(ETIDE, 12) \
  X(GSCAP, 4) \
  X(ENORM, 2) \
  X(LMDIF1, 15) \
  X(LMPAR, 13) \
  X(QRFAC, 10) \
  X(QRSOLV, 9) \
  X(NLSQ, 12) \
  X(CUBSPL, 5) \
  X(CUBVAL, 4) \
  X(INTERV, 5) \
  X(RINTERV, 5) \
  X(TCUBSPL, 8) \
  X(TCUBVAL, 4) \
  X(FILTER_DATA_CHANNEL, 8) \
  X(DETREND_DATA_CHANNEL, 21) \
  X(EVALUATE_TELLURIC, 16) \
  X(EVALUATE_TELLURIC_QUADRATIC, 10)

#endif

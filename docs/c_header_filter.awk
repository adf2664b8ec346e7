# Doxygen input filter for include/zarnutil32.h: turns the header's plain /* */ comment
# blocks into documentation, without the header having to carry Doxygen markup.
#
#   the first block                 the file's documentation (@file), kept as written
#   a banner  /* ===== Title ... */ a group of the routines that follow it, up to the next
#                                   banner, with the banner's text as its description
#   a block "NAME - what it does"   the documentation of the declaration that follows:
#   (or "A, B, C - ...")            the brief from its first sentence, then the whole
#                                   block as written; the other names listed get a copy
#   "code; /* note */"              a note on that line's member (/**< */)
#   a block before "enum ..."       the documentation of that enumeration (the status
#                                   codes of the routine above it)
#   any other block                 left as it is (a plain comment)
#
# Blocks are kept verbatim, so their column layout and their characters reach the
# reference unchanged and nothing in them is read as markup. Lines are only added or
# rewritten inside comments, so line numbers stay those of the header but for the added
# group and copy lines.

function flush_block(    first, i, text, names, n, k, title, brief, b) {
  # text of the block's lines without the comment frame
  for (i = 1; i <= nlines; i++) {
    text = lines[i]
    if (i == 1) sub(/^[ \t]*\/\*+[ \t]*/, "", text)
    if (i == nlines) sub(/\*\/[ \t]*$/, "", text)
    sub(/^[ \t]*\* ?/, "", text)
    sub(/[ \t]+$/, "", text)
    body[i] = text
  }
  first = 1
  while (first <= nlines && body[first] ~ /^[ \t]*$/) first++

  if (!seen_block) {
    seen_block = 1
    brief = sentence(first)
    print "/** @file zarnutil32.h"
    print " * @brief " brief
    verbatim(first)
    return
  }
  if (body[first] ~ /^=+[ \t]*$/) {
    title = ""
    for (i = first + 1; i <= nlines; i++) {
      if (body[i] !~ /^[ \t]*$/ && body[i] !~ /^=+[ \t]*$/) { title = body[i]; break }
    }
    if (in_group) print "/** @} */"
    groups++
    print "/** @defgroup family" groups " " title
    b = i + 1
    while (b <= nlines && (body[b] ~ /^[ \t]*$/ || body[b] ~ /^=+[ \t]*$/)) b++
    if (b <= nlines) { print " * @brief " title; verbatim_range(b, nlines, 1) }
    print " * @{"
    print " */"
    in_group = 1
    return
  }
  if (match(body[first], /^[A-Za-z_][A-Za-z0-9_]*(, [A-Za-z_][A-Za-z0-9_]*)* - /)) {
    n = split(substr(body[first], 1, RLENGTH - 3), names, /, /)
    for (k = 2; k <= n; k++) copy_of[names[k]] = names[1]
    body[first] = substr(body[first], RLENGTH + 1)
    brief = sentence(first)
    body[first] = names_text(names, n) " - " body[first]
    print "/**"
    print " * @brief " brief
    verbatim(first)
    return
  }
  # Held until the next line shows whether an enumeration follows.
  npending = nlines
  for (i = 1; i <= nlines; i++) pending[i] = lines[i]
  for (i = 1; i <= nlines; i++) pending_body[i] = body[i]
  pending_first = first
}

# A held block: the documentation of an enumeration that follows, else a plain comment.
function resolve(next_line,    i) {
  if (!npending) return
  if (next_line ~ /^[ \t]*enum[ \t]/) {
    print "/**"
    for (i = pending_first; i <= npending; i++) {
      if (pending_body[i] !~ /^[ \t]*$/) print " * " pending_body[i]
    }
    print " */"
  } else {
    for (i = 1; i <= npending; i++) print pending[i]
  }
  npending = 0
}

function names_text(names, n,    s, k) {
  s = names[1]
  for (k = 2; k <= n; k++) s = s ", " names[k]
  return s
}

# The first sentence of the block from line `first`: up to a full stop that ends a line
# or is followed by a blank, or to the end of the paragraph.
function sentence(first,    s, i, at) {
  s = ""
  for (i = first; i <= nlines && body[i] !~ /^[ \t]*$/; i++) {
    s = s (s == "" ? "" : " ") body[i]
    at = match(s, /\.( |$)/)
    if (at) return substr(s, 1, at)
  }
  return s
}

function verbatim(first) { verbatim_range(first, nlines, 0) }

function verbatim_range(from, to, open,    i) {
  print " * @verbatim"
  for (i = from; i <= to; i++) {
    if (body[i] ~ /^=+[ \t]*$/) continue
    print body[i]
  }
  print "@endverbatim"
  if (!open) print " */"
}

BEGIN { nlines = 0; in_comment = 0; seen_block = 0; in_group = 0; groups = 0; npending = 0 }

{
  if (!in_comment) resolve($0)
  if (in_comment) {
    lines[++nlines] = $0
    if ($0 ~ /\*\//) { in_comment = 0; flush_block(); nlines = 0 }
    next
  }
  if ($0 ~ /^[ \t]*\/\*/ && $0 !~ /^[ \t]*\/\*\*/) {
    nlines = 0
    lines[++nlines] = $0
    if ($0 ~ /\*\/[ \t]*$/) { flush_block(); nlines = 0 } else in_comment = 1
    next
  }
  # A note after code on the same line documents that line's member.
  if ($0 ~ /[^ \t].*\/\* .*\*\/[ \t]*$/ && $0 !~ /^[ \t]*#[ \t]*(if|ifdef|ifndef|endif|else|elif|include)/) {
    sub(/\/\* /, "/**< ")
  }
  # The other names of a block that documents several declarations.
  for (name in copy_of) {
    if (index($0, "ZARNU_CALL " name "(") > 0) {
      print "/** @copydoc " copy_of[name] " */"
      delete copy_of[name]
      break
    }
  }
  print
}

END {
  resolve("")
  if (in_group) print "/** @} */"
}

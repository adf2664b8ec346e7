# Compiler and linker settings shared by every target of the project.
#
# Warnings: -Wall -Wextra, and -Wshadow, so that a name never hides another one in
# reach (a parameter named like a member, a local like an outer one).
#
# Results are part of the library's contract down to the bit, so the arithmetic is
# pinned: no contraction of a*b+c into fused multiply-adds, never fast-math, and on
# 32-bit x86 SSE2 arithmetic instead of the x87 unit's extended precision.

function(zarnu_target_flags target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -ffp-contract=off -fno-fast-math)
    if(ZARNU_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
      target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
    endif()
  endif()
  if(ZARNU_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=${ZARNU_SANITIZE} -fno-sanitize-recover=all
                                              -fno-omit-frame-pointer)
  endif()
endfunction()

function(zarnu_link_flags target)
  if(ZARNU_SANITIZE)
    target_link_options(${target} PUBLIC -fsanitize=${ZARNU_SANITIZE})
  endif()
endfunction()

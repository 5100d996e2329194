# How the programs (lumenprep, lumenview, lumencheck: every executable made in
# app/) are linked.  Included at the top of app/CMakeLists.txt, so that each
# program gets these settings by default.
#
# Most runs convert one small file, so start-up is most of a run's time.
# The C++ runtime (operator new, the exception personality, the unwinder) is
# linked into the program: the loader then maps the C library alone and binds
# about a hundred symbols instead of some 1,800.  The C library stays shared,
# as distributions expect, and LD_PRELOAD tools still see every malloc.
# --as-needed drops a library nothing calls.
#
# Sanitizer builds keep the shared runtime: the sanitizers replace operator
# new themselves.

# LUMENPREP_STATIC: the programs fully static, the C library linked in, for
# users who run one process per file: no loader, no shared library to map
# and bind, so a call of lumenprep on a small file costs less than a
# dynamically linked program that does nothing (README, "A fully static
# build"; bench/call_shapes_bench.cc measures both).  Position-independent
# where the toolchain can (-static-pie), so that the address space is still
# laid out at random.
option(LUMENPREP_STATIC "Link lumenprep, lumenview and lumencheck fully statically, the C library included" OFF)
if(LUMENPREP_STATIC)
  # Everything static already: -static-libgcc beside -static-pie would
  # make GCC link the loader back in.
  if(LUMENPREP_SANITIZE)
    message(FATAL_ERROR "LUMENPREP_STATIC: the sanitizers need their shared runtime; configure without LUMENPREP_SANITIZE")
  endif()
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("int main() { return 0; }" LUMENPREP_HAS_STATIC_PIE)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(LUMENPREP_HAS_STATIC_PIE)
    add_link_options(-static-pie)
  else()
    add_link_options(-static)
  endif()
elseif(NOT LUMENPREP_SANITIZE)
  add_link_options(-static-libstdc++ -static-libgcc -Wl,--as-needed)
endif()

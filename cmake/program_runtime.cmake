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
if(NOT LUMENPREP_SANITIZE)
  add_link_options(-static-libstdc++ -static-libgcc -Wl,--as-needed)
endif()

# The scanner against its table walk's limit, and lumenprep's call shapes as
# whole processes (call_shapes_bench [PROGRAM...]: an old binary beside the
# new one compares in one run).
add_executable(limit_loop_bench limit_loop_bench.cc token_starts.cc)
target_link_libraries(limit_loop_bench PRIVATE lexmod scan_tables_header benchmark::benchmark)
# The AVX2 classifier, built for AVX2 alone; the benchmark asks the
# processor before it calls it.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  target_sources(limit_loop_bench PRIVATE token_starts_avx2.cc)
  set_source_files_properties(token_starts_avx2.cc PROPERTIES COMPILE_OPTIONS -mavx2)
endif()

add_executable(do_nothing do_nothing.c)
add_executable(call_shapes_bench call_shapes_bench.cc)
target_link_libraries(call_shapes_bench PRIVATE benchmark::benchmark)
target_compile_definitions(call_shapes_bench PRIVATE
  LUMENPREP_TYPICAL_CFG="${PROJECT_SOURCE_DIR}/examples/typical.cfg")
lumenprep_runs_programs(call_shapes_bench LUMENPREP_PROGRAM=lumenprep DO_NOTHING_PROGRAM=do_nothing)

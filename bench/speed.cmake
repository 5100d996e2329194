# The scanner against its table walk's limit, and lumenprep's call shapes as
# whole processes (call_shapes_bench [PROGRAM...]: an old binary beside the
# new one compares in one run).
add_executable(limit_loop_bench limit_loop_bench.cc)
target_link_libraries(limit_loop_bench PRIVATE lexmod scan_tables_header benchmark::benchmark)

add_executable(call_shapes_bench call_shapes_bench.cc)
target_link_libraries(call_shapes_bench PRIVATE benchmark::benchmark)
target_compile_definitions(call_shapes_bench PRIVATE
  LUMENPREP_TYPICAL_CFG="${PROJECT_SOURCE_DIR}/examples/typical.cfg")
lumenprep_runs_programs(call_shapes_bench LUMENPREP_PROGRAM=lumenprep)

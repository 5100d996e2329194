/* The floor of a call: a dynamically linked C program that does nothing.
   What a call of lumenprep costs beyond it is lumenprep's own
   (bench/call_shapes_bench.cc). */
int main(void) { return 0; }

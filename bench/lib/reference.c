// The native reference: a fixed workload (numbers made, hashed and sorted) timed seven times,
// printed as a JSON list of milliseconds. Each run lasts tens of milliseconds, as the figures'
// work does (a shorter burst hardly sees a loaded machine). Built with -O2 like the native benches.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int compare(const void* a, const void* b) {
  uint32_t x = *(const uint32_t*)a, y = *(const uint32_t*)b;
  return (x > y) - (x < y);
}

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(void) {
  enum { count = 1 << 19 };
  uint32_t* values = malloc(sizeof(uint32_t) * count);
  if (!values) return 1;
  uint32_t sink = 0;
  printf("[");
  for (int run = 0; run < 7; run++) {
    double start = now_ms();
    uint32_t state = 2463534242u;
    for (int i = 0; i < count; i++) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      values[i] = state;
    }
    qsort(values, count, sizeof(uint32_t), compare);
    sink ^= values[count / 2];
    printf("%s%.3f", run ? "," : "", now_ms() - start);
  }
  printf("]\n");
  free(values);
  return sink == 0xffffffffu;
}

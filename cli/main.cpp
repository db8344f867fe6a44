#include <cstdio>
int main() { std::puts("tavelle: not built yet"); return 2; }

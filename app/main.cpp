#include <cstdio>
int main() { std::puts("Gravelin"); return 0; }

#include <cstdio>

int main() {
    std::puts("roadchase: the headless host is being assembled");
    return 0;
}

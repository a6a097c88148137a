// Prints each of its arguments on a line of its own as hexadecimal bytes, so that a test can
// compare what a child process received with what was meant, byte for byte.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(argv[i]);
        const std::size_t n = std::strlen(argv[i]);
        std::printf("arg:");
        for (std::size_t k = 0; k < n; ++k) {
            std::printf("%02x", bytes[k]);
        }
        std::printf("\n");
    }
    return 0;
}

// The floor for a conversion: creates COUNT files of SIZE bytes in FOLDER, named like page
// files, with one write each and nothing else. A conversion can never be faster than this.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT SIZE\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    const std::vector<char> content(std::strtoul(argv[3], nullptr, 10), '\x55');
    for (long i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/Txt%05ld.bmp", i);
        const int fd = ::open((folder + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()) ||
            ::close(fd) != 0) {
            std::perror(name + 1);
            return 1;
        }
    }
    return 0;
}

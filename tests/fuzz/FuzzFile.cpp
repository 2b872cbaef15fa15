/*
 * Writes fuzz bytes to one scratch file per process, in /dev/shm when writable or else /tmp, and
 * returns its name; each call overwrites the same file.
 */
#include "FuzzFile.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

std::string WriteFuzzFile(const std::uint8_t* data, std::size_t size, const char* extension)
{
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = std::string(folder) + "/qm-fuzz-" + std::to_string(getpid()) + extension;
    // O_TRUNC drops the bytes of a longer earlier input.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = write(fd, data + done, size - done);
            // On an error or a zero-byte write the file keeps what was written so far, and the
            // name is still returned.
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        close(fd);
    }
    return name;
}

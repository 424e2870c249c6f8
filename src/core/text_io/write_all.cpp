/*
 * Writes a buffer to a descriptor by calling write() again from the first unwritten byte, until
 * all is written, no progress is made or an error other than EINTR occurs.
 */
#include "core/text_io/write_all.hpp"

#include <cerrno>

#include <unistd.h>

namespace tarnek {

std::size_t write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            errno = EIO;  // no progress and no reason given
            return done;
        } else if (errno != EINTR) {
            return done;
        }
    }
    return done;
}

}  // namespace tarnek

/*
 * Wraps POSIX file calls so that a failure becomes a std::system_error with the errno value and
 * the path, and descriptors are closed on the way out. Replacing writes go through a temporary
 * file and a rename, appends go straight to the target, and both share one loop that copes with
 * partial writes. The only shared state is an atomic counter that keeps temporary names apart
 * between threads.
 */
#include "engine/platform/files.hpp"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tobbin::files {
namespace {

[[noreturn]] void fail(int error, const std::string& what, const std::filesystem::path& file) {
    throw std::system_error(error, std::generic_category(), what + " " + file.string());
}

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    // Closes now, reporting a failure (a late write error can show only here).
    void close(const std::filesystem::path& file) {
        int f = fd;
        // Cleared before closing, so that the destructor does not close the same number again when
        // fail throws; it could belong to another file by then.
        fd = -1;
        if (::close(f) != 0)
            fail(errno, "cannot close", file);
    }
};

void writeAll(int fd, const std::uint8_t* data, std::size_t size, const std::filesystem::path& file) {
    while (size > 0) {
        // May take only part of the data: if 4 of 10 bytes are accepted, the next turn offers the
        // remaining 6.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, "cannot write", file);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The process id separates programs and the counter separates calls: process 42 first writes
// save.json as .save.json.tmp-42-0. Staying in the folder keeps the rename on one filesystem.
std::filesystem::path temporaryNextTo(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    auto name = file.filename().string();
    return file.parent_path() /
           ("." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

} // namespace

void replace(const std::filesystem::path& file, std::span<const std::uint8_t> data) {
    const std::filesystem::path temp = temporaryNextTo(file);
    try {
        {
            Descriptor d{::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
            if (d.fd < 0)
                fail(errno, "cannot create", temp);
            writeAll(d.fd, data.data(), data.size(), temp);
            // Must come before the rename, or a crash could leave the target's name on incomplete
            // data.
            if (::fsync(d.fd) != 0)
                fail(errno, "cannot flush", temp);
            d.close(temp);
        }
        if (::rename(temp.c_str(), file.c_str()) != 0)
            fail(errno, "cannot replace", file);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
}

void replace(const std::filesystem::path& file, std::string_view text) {
    replace(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void writeOutput(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code ec;
    // Follows symbolic links, so a link to a device counts as the device. If the status cannot be
    // read, replace is tried and reports the error.
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        append(file, bytes);
    else
        replace(file, bytes);
}

void append(const std::filesystem::path& file, std::string_view text) {
    // O_APPEND puts each write at the current end, even if another process has extended the file
    // meanwhile.
    Descriptor d{::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)};
    if (d.fd < 0)
        fail(errno, "cannot open", file);
    writeAll(d.fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), file);
    d.close(file);
}

namespace {

// The whole file into a container of bytes (read() and readText()).
template <class Bytes> std::optional<Bytes> readWhole(const std::filesystem::path& file) {
    Descriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail(errno, "cannot open", file);
    }
    Bytes out;
    typename Bytes::value_type buffer[1 << 16];
    for (;;) {
        // The size is not asked for beforehand, so pipes work too. A file of 70000 bytes arrives
        // as up to 65536 bytes, then the rest, then 0 for the end.
        ssize_t n = ::read(d.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, "cannot read", file);
        }
        if (n == 0)
            break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

} // namespace

std::optional<std::vector<std::uint8_t>> read(const std::filesystem::path& file) {
    return readWhole<std::vector<std::uint8_t>>(file);
}

std::optional<std::string> readText(const std::filesystem::path& file) {
    return readWhole<std::string>(file);
}

} // namespace tobbin::files

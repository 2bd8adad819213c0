// Whole-file reads and atomic writes (temporary file, fsync, rename, fsync of the folder) with POSIX calls.
#include "framework/saving/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace quorvel::Saving::Runtime {
namespace {

std::optional<std::size_t> injectedFailure;

// The files this process wrote (and flushed) last, by path: the inode the rename left there.
std::unordered_map<std::string, ino_t>& Written() {
    static std::unordered_map<std::string, ino_t> written;
    return written;
}

// The file is the one this process wrote and flushed, and it holds these bytes.
bool HoldsAlready(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const auto found = Written().find(path.string());
    struct stat info {};
    if (found == Written().end() || ::stat(path.c_str(), &info) != 0 || info.st_ino != found->second ||
        static_cast<std::size_t>(info.st_size) != bytes.size()) {
        return false;
    }
    try {
        const std::vector<std::uint8_t> held = SafeFile::Read(path);
        return std::equal(bytes.begin(), bytes.end(), held.begin(), held.end());
    } catch (const SaveIOError&) {
        return false;
    }
}

void Remember(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        Written()[path.string()] = info.st_ino;
    } else {
        Written().erase(path.string());
    }
}

std::string Reason(int error) {
    return std::strerror(error);
}

// Closes the descriptor on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now and reports the error close gives (a delayed write error shows up here).
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

void WriteAll(int fd, std::span<const std::uint8_t> bytes, const std::filesystem::path& temporary) {
    std::size_t written = 0;
    const std::size_t limit = injectedFailure ? std::min(*injectedFailure, bytes.size()) : bytes.size();
    while (written < limit) {
        const ssize_t result = ::write(fd, bytes.data() + written, limit - written);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            throw SaveIOError("Cannot write " + temporary.string() + ": " + Reason(errno));
        }
        written += static_cast<std::size_t>(result);
    }
    if (written < bytes.size())
        throw SaveIOError("Cannot write " + temporary.string() + ": " + Reason(ENOSPC) + " (injected after " +
                          std::to_string(written) + " of " + std::to_string(bytes.size()) + " bytes)");
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // some file systems do not open folders; the rename is done either way
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::filesystem::path SafeFile::TemporaryPathOf(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    return temporary;
}

void SafeFile::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // An injected failure is for a write that happens.
    if (!injectedFailure && HoldsAlready(path, bytes)) {
        return;
    }
    const std::filesystem::path temporary = TemporaryPathOf(path);
    Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.Get() < 0)
        throw SaveIOError("Cannot create " + temporary.string() + ": " + Reason(errno));
    try {
        WriteAll(file.Get(), bytes, temporary);
        if (::fsync(file.Get()) != 0)
            throw SaveIOError("Cannot flush " + temporary.string() + " to disk: " + Reason(errno));
        if (const int error = file.Close(); error != 0)
            throw SaveIOError("Cannot close " + temporary.string() + ": " + Reason(error));
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            throw SaveIOError("Cannot replace " + path.string() + " with " + temporary.string() + ": " +
                              Reason(errno));
    } catch (...) {
        // The old file is untouched; only the unfinished copy goes.
        ::unlink(temporary.c_str());
        throw;
    }
    SyncFolder(path.parent_path());
    Remember(path);
}

std::vector<std::uint8_t> SafeFile::Read(const std::filesystem::path& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        throw SaveIOError("Cannot open " + path.string() + ": " + Reason(errno));
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        throw SaveIOError("Cannot read " + path.string() + ": " + Reason(errno));
    if (!S_ISREG(info.st_mode))
        throw SaveIOError("Cannot read " + path.string() + ": not a regular file");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t result = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            throw SaveIOError("Cannot read " + path.string() + ": " + Reason(errno));
        }
        if (result == 0)
            break; // the file shrank meanwhile: what is there is what we have
        done += static_cast<std::size_t>(result);
    }
    bytes.resize(done);
    return bytes;
}

void SafeFile::InjectWriteFailureAfter(std::optional<std::size_t> bytes) {
    injectedFailure = bytes;
}

} // namespace quorvel::Saving::Runtime

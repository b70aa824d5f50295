// Runs a check inside a child process that has a size-limited tmpfs of its own: as root, or in
// a user namespace where that is allowed. The mount lives in the child's mount namespace only,
// so it vanishes with the child and the machine's mounts are never touched.
#pragma once

#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace small_fs {
constexpr int kCannotSetUp = 77;

inline bool WriteText(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// In the child: a private mount namespace (through a user namespace when not root) and a tmpfs
// of `bytes` on `folder`.
inline bool MountTmpfs(const std::string& folder, size_t bytes) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        if (!WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const std::string options = "size=" + std::to_string(bytes);
    return mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// The check's failure text ("" when it passed), or skipped when no small file system could be
// made here.
struct Result {
    bool skipped = false;
    std::string failure;
};

inline Result RunOnSmallFileSystem(const std::string& folder, size_t bytes,
                                   const std::function<std::string(const std::string&)>& check) {
    int channel[2];
    if (pipe(channel) != 0) return {false, "pipe failed"};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (!MountTmpfs(folder, bytes)) _exit(kCannotSetUp);
        const std::string failure = check(folder);
        const bool sent = write(channel[1], failure.data(), failure.size()) ==
                          static_cast<ssize_t>(failure.size());
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, n);
    close(channel[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return {false, "fork failed"};
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotSetUp) return {true, ""};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {false, "check process died: " + failure};
    return {false, failure};
}
}  // namespace small_fs

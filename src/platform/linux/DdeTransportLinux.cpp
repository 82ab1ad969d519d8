// SPDX-License-Identifier: MIT
// The Linux stand-in for DDEML: one Unix-domain socket per service in the user's runtime folder.
// Frames on the stream: one type byte, a 32-bit little-endian payload length, the payload.
//   'C' client -> server: connect, payload = topic (ANSI)
//   'E' client -> server: execute, payload = format (16-bit LE) + command bytes + zero byte
//   'A' server -> client: reply, payload = status byte (1 accepted / acknowledged, 0 refused),
//                         for a connect followed by the conversation's format (16-bit LE)
#include "platform/DdeTransport.h"
#include "platform/Folders.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Carries DDE conversations between processes over local stream sockets. The server derives a
// socket path from the service name and listens there; a client derives the same path, sends its
// topic and gets a conversation once that is accepted. Execute sends one command and waits,
// running the caller's pump, until WaitExecute has handed the request out and Acknowledge has
// answered it. The server has no thread of its own: it accepts clients and reads their frames only
// inside WaitExecute, so its owner must keep calling it.
extern char** environ;

namespace sorvane::platform {

namespace {

using Clock = std::chrono::steady_clock;
// Largest payload, 1048576 bytes. FrameBuffer applies it to what arrives, Execute to what it
// sends.
constexpr std::uint32_t kMaxFrame = 1u << 20;
// The server answers a connect only inside WaitExecute, so one that is busy elsewhere for longer
// than this looks absent to the client.
constexpr int kConnectReplyMs = 5000;
constexpr int kPumpSliceMs = 20;

// Owns one descriptor; -1 means none. A moved-from Fd holds -1, so the descriptor is closed once.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
    Fd& operator=(Fd&& o) noexcept {
        std::swap(fd, o.fd);
        return *this;
    }
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

bool SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would by
        // default end the process. send may take fewer bytes than offered, so the loop offers the
        // rest again.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SendFrame(int fd, char type, std::string_view payload) {
    std::string frame(1, type);
    // Lowest byte first, whatever the machine's byte order: a payload of 300 bytes (0x12C) gets
    // the length bytes 2C 01 00 00.
    const auto n = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) {
        frame += static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    frame += payload;
    return SendAll(fd, frame);
}

std::string U16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::uint16_t ReadU16(std::string_view s) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[0]) |
                                      (static_cast<unsigned char>(s[1]) << 8));
}

// Accumulates stream bytes and hands out whole frames.  A frame announcing more than kMaxFrame
// bytes marks the stream as broken before anything is allocated for it.
class FrameBuffer {
  public:
    enum class Read { Data, Closed, Again };
    Read Fill(int fd) {
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            bytes_.append(chunk, static_cast<std::size_t>(n));
            return Read::Data;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return Read::Again;
        }
        return Read::Closed;
    }
    // True and the frame when one is complete; `broken` when the stream cannot be trusted.
    bool Take(char& type, std::string& payload, bool& broken) {
        broken = false;
        if (bytes_.size() < 5) {
            return false;
        }
        std::uint32_t n = 0;
        for (int i = 0; i < 4; ++i) {
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[1 + i])) << (8 * i);
        }
        if (n > kMaxFrame) {
            broken = true;
            return false;
        }
        // At least five bytes are present, so the subtraction cannot wrap. With 12 bytes buffered
        // and n = 10, 7 < 10 and the frame waits for the next Fill.
        if (bytes_.size() - 5 < n) {
            return false;
        }
        type = bytes_[0];
        payload = bytes_.substr(5, n);
        bytes_.erase(0, 5 + static_cast<std::size_t>(n));
        return true;
    }

  private:
    std::string bytes_;
};

int RemainingMs(Clock::time_point deadline) {
    // Rounded up, so that a wait never ends before its deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Zero tells the callers that the deadline has passed; a negative value would make poll wait
    // without limit.
    return left < 0 ? 0 : static_cast<int>(left);
}

// Waits for one frame on `fd` until `deadline`, calling `pump` between slices.
enum class Wait { Frame, TimedOut, Closed };
// Buffered bytes are tried before the clock, so a frame that has already been read is returned
// even after the deadline. A broken stream or a failed poll counts as Closed.
Wait WaitFrame(int fd, FrameBuffer& buf, Clock::time_point deadline, const MessagePump* pump,
               char& type, std::string& payload) {
    for (;;) {
        bool broken = false;
        if (buf.Take(type, payload, broken)) {
            return Wait::Frame;
        }
        if (broken) {
            return Wait::Closed;
        }
        const int left = RemainingMs(deadline);
        if (left == 0) {
            return Wait::TimedOut;
        }
        pollfd p{fd, POLLIN, 0};
        // With a pump, poll sleeps at most 20 ms at a time, so 50 ms left gives about 20, 20 and
        // 10; without one it sleeps until data or the deadline.
        const int slice = pump != nullptr && *pump ? std::min(left, kPumpSliceMs) : left;
        const int r = ::poll(&p, 1, slice);
        if (r > 0) {
            if (buf.Fill(fd) == FrameBuffer::Read::Closed) {
                return Wait::Closed;
            }
        } else if (r < 0 && errno != EINTR) {
            return Wait::Closed;
        }
        if (pump != nullptr && *pump) {
            (*pump)();
        }
    }
}

// Server and client must get the same file name, so ASCII case is folded. Bytes outside the plain
// set become % and two hex digits: "My App" gives MY%20APP.dde. A slash becomes %2F, which keeps
// the name a single path component.
std::string SocketName(std::string_view service) {
    static const char* hex = "0123456789ABCDEF";
    std::string name;
    for (unsigned char c : AsciiUpper(Utf8ToAnsi(service))) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.') {
            name += static_cast<char>(c);
        } else {
            name += '%';
            name += hex[c >> 4];
            name += hex[c & 15];
        }
    }
    return name + ".dde";
}

// False when the path does not fit a socket address.
bool SocketAddress(std::string_view service, sockaddr_un& addr) {
    const std::string path = DdeRuntimeFolder() + "/" + SocketName(service);
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, so a path exactly as long as the array is
    // refused.
    if (path.size() >= sizeof addr.sun_path) {
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

Fd ConnectSocket(const sockaddr_un& addr) {
    Fd s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (s.fd < 0) {
        return Fd();
    }
    if (::connect(s.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        return Fd();
    }
    return s;
}

class LinuxConversation final : public DdeConversation {
  public:
    // `buf` comes along from the connect because it may already hold bytes that followed the
    // reply.
    LinuxConversation(Fd fd, FrameBuffer buf, std::uint16_t format)
        : fd_(std::move(fd)), buf_(std::move(buf)), format_(format) {}
    std::uint16_t Format() const override { return format_; }
    bool Disconnected() const override { return disconnected_; }

    std::uint32_t Execute(std::string_view ansiCommand, std::uint16_t format,
                          std::uint32_t timeoutMs, const MessagePump& pump) override {
        // The pump runs caller code during the wait, and that code may call Execute again; a
        // nested call would compete for the same reply.
        if (inExecute_) {
            return kDmlErrReentrancy;
        }
        if (disconnected_) {
            return kDmlErrNoConvEstablished;
        }
        // The 3 covers two format bytes and the final zero, so the longest command is 1048573
        // bytes.
        if (ansiCommand.size() + 3 > kMaxFrame) {
            return kDmlErrInvalidParameter;
        }
        std::string payload = U16(format);
        payload += ansiCommand;
        payload += '\0';
        if (!SendFrame(fd_.fd, 'E', payload)) {
            disconnected_ = true;
            return kDmlErrServerDied;
        }
        inExecute_ = true;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        char type = 0;
        std::string reply;
        const Wait w = WaitFrame(fd_.fd, buf_, deadline, &pump, type, reply);
        inExecute_ = false;
        if (w == Wait::TimedOut) {
            return kDmlErrExecAckTimeout;
        }
        // An unexpected answer ends the conversation just as a lost connection does.
        if (w == Wait::Closed || type != 'A' || reply.empty()) {
            disconnected_ = true;
            return kDmlErrServerDied;
        }
        return reply[0] == 1 ? kDmlErrNoError : kDmlErrNotProcessed;
    }

  private:
    Fd fd_;
    FrameBuffer buf_;
    std::uint16_t format_;
    bool disconnected_ = false;
    bool inExecute_ = false;
};

class LinuxInstance final : public DdeInstance {
  public:
    std::unique_ptr<DdeConversation> Connect(std::string_view service, std::string_view topic,
                                             std::uint32_t* error) override {
        auto conv = TryConnect(service, topic);
        if (error != nullptr) {
            *error = conv ? kDmlErrNoError : kDmlErrNoConvEstablished;
        }
        return conv;
    }

  private:
    static std::unique_ptr<DdeConversation> TryConnect(std::string_view service,
                                                       std::string_view topic) {
        sockaddr_un addr{};
        if (service.empty() || !SocketAddress(service, addr)) {
            return nullptr;
        }
        Fd s = ConnectSocket(addr);
        if (s.fd < 0 || !SendFrame(s.fd, 'C', Utf8ToAnsi(topic))) {
            return nullptr;
        }
        FrameBuffer buf;
        char type = 0;
        std::string reply;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kConnectReplyMs);
        // An accepting reply holds status 1 and the two format bytes; the size test keeps ReadU16
        // within the string.
        if (WaitFrame(s.fd, buf, deadline, nullptr, type, reply) != Wait::Frame || type != 'A' ||
            reply.size() < 3 || reply[0] != 1) {
            return nullptr;
        }
        return std::make_unique<LinuxConversation>(std::move(s), std::move(buf),
                                                   ReadU16(std::string_view(reply).substr(1)));
    }
};

// Received commands queue in pending_ and leave in order of arrival, one per WaitExecute. No lock
// guards the members, so calls from several threads must not overlap.
class LinuxServer final : public DdeServer {
  public:
    LinuxServer(Fd listener, std::string path, std::vector<std::string> topics)
        : listener_(std::move(listener)), path_(std::move(path)), topics_(std::move(topics)) {}
    ~LinuxServer() override { ::unlink(path_.c_str()); }

    std::optional<DdeExecuteRequest> WaitExecute(int timeoutMs) override {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (!pending_.empty()) {
                DdeExecuteRequest r = std::move(pending_.front());
                pending_.pop_front();
                return r;
            }
            // Taken before poll, so a timeout of 0 still makes one pass over the sockets. A
            // command that arrives on the last pass is returned at the top of the loop.
            const int left = RemainingMs(deadline);
            // Slot 0 is the listener and slot i belongs to clients_[i - 1]; Serve relies on this
            // pairing.
            std::vector<pollfd> fds{{listener_.fd, POLLIN, 0}};
            for (const Client& c : clients_) {
                fds.push_back({c.fd.fd, POLLIN, 0});
            }
            const int r = ::poll(fds.data(), fds.size(), left);
            if (r > 0) {
                Serve(fds);
            }
            if (left == 0 && pending_.empty()) {
                return std::nullopt;
            }
        }
    }

    // The client is found by conversation id, so nothing is sent when it has gone in the meantime.
    void Acknowledge(const DdeExecuteRequest& request, bool processed) override {
        for (Client& c : clients_) {
            if (c.id == request.conversation) {
                SendFrame(c.fd.fd, 'A', std::string(1, processed ? '\1' : '\0'));
            }
        }
    }

  private:
    // Requests refer to a client by `id`, because its position in clients_ shifts when others
    // leave. Ids count up from 1 and are not reused.
    struct Client {
        std::uint64_t id;
        Fd fd;
        FrameBuffer buf;
        std::string topic;
        bool connected = false;
    };

    void Serve(const std::vector<pollfd>& fds) {
        // Leavers are noted here and erased after the loop, since erasing inside it would break
        // the pairing of `fds` and clients_.
        std::vector<std::uint64_t> gone;
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents != 0 && !ReadClient(clients_[i - 1])) {
                gone.push_back(clients_[i - 1].id);
            }
        }
        std::erase_if(clients_, [&](const Client& c) {
            return std::find(gone.begin(), gone.end(), c.id) != gone.end();
        });
        if ((fds[0].revents & POLLIN) != 0) {
            Fd s(::accept4(listener_.fd, nullptr, nullptr, SOCK_CLOEXEC));
            if (s.fd >= 0) {
                clients_.push_back(Client{++lastId_, std::move(s), FrameBuffer(), {}, false});
            }
        }
    }

    // False when the client is gone or broke the protocol.
    bool ReadClient(Client& c) {
        if (c.buf.Fill(c.fd.fd) == FrameBuffer::Read::Closed) {
            return false;
        }
        char type = 0;
        std::string payload;
        bool broken = false;
        // One read can complete several frames, so the loop drains them; an incomplete one stays
        // in the buffer. A connect must come first and only once; anything out of order drops the
        // client.
        while (c.buf.Take(type, payload, broken)) {
            if (type == 'C' && !c.connected) {
                if (!AcceptsTopic(payload)) {
                    SendFrame(c.fd.fd, 'A', std::string(1, '\0') + U16(0));
                    return false;
                }
                c.connected = true;
                c.topic = AnsiToUtf8(payload);
                SendFrame(c.fd.fd, 'A', std::string(1, '\1') + U16(kCfText));
            } else if (type == 'E' && c.connected && payload.size() >= 2) {
                DdeExecuteRequest r;
                r.conversation = c.id;
                r.topic = c.topic;
                r.format = ReadU16(payload);
                r.data = payload.substr(2);
                // True when the only zero byte is the last one: "AB\0" passes, "A\0B\0" and "AB"
                // do not. It must be computed before the final zero is removed below.
                r.zeroTerminated = !r.data.empty() && r.data.back() == '\0' &&
                                   r.data.find('\0') == r.data.size() - 1;
                if (!r.data.empty() && r.data.back() == '\0') {
                    r.data.pop_back();
                }
                pending_.push_back(std::move(r));
            } else {
                return false;
            }
        }
        return !broken;
    }

    bool AcceptsTopic(std::string_view ansiTopic) const {
        const std::string topic = AnsiToUtf8(ansiTopic);
        return std::any_of(topics_.begin(), topics_.end(),
                           [&](const std::string& t) { return SameTextIgnoreCase(t, topic); });
    }

    Fd listener_;
    std::string path_;
    std::vector<std::string> topics_;
    std::vector<Client> clients_;
    std::deque<DdeExecuteRequest> pending_;
    std::uint64_t lastId_ = 0;
};

} // namespace

// Both ends build the socket path from this, so they must see the same XDG_RUNTIME_DIR to meet.
// Only the last folder level is created.
std::string DdeRuntimeFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = xdg != nullptr && *xdg != '\0'
                                   ? std::string(xdg) + "/sorvane-dde"
                                   : TempFolder() + "/sorvane-dde-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw DdeError(kDmlErrSysError,
                       folder + ": cannot create the DDE folder (" + std::strerror(errno) + ")");
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link under this name is refused. 077 covers the
    // group and other bits: mode 0755 leaves 055 and fails, 0700 leaves 0 and passes.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0) {
        throw DdeError(kDmlErrSysError,
                       folder + ": the DDE folder is not a private folder of this user");
    }
    return folder;
}

std::unique_ptr<DdeInstance> CreateDdeInstance() {
    DdeRuntimeFolder(); // fails early, as DdeInitialize would
    return std::make_unique<LinuxInstance>();
}

std::unique_ptr<DdeServer> DdeServer::Register(std::string_view service,
                                               std::vector<std::string> topics) {
    sockaddr_un addr{};
    if (service.empty() || !SocketAddress(service, addr)) {
        throw DdeError(kDmlErrInvalidParameter,
                       "DDE service name cannot be registered: " + std::string(service));
    }
    // Must come before the unlink, which would otherwise take the name away from a running server.
    // The probe's socket closes at the end of the condition.
    if (ConnectSocket(addr).fd >= 0) {
        throw DdeError(kDmlErrSysError,
                       "DDE service " + std::string(service) + " is already served");
    }
    ::unlink(addr.sun_path); // a socket left by a program that ended without cleaning up
    Fd s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // bind creates the socket file and fails if the path exists, hence the unlink above. After
    // listen, clients can queue until WaitExecute accepts them.
    if (s.fd < 0 || ::bind(s.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(s.fd, 16) != 0) {
        throw DdeError(kDmlErrSysError, std::string(addr.sun_path) + ": cannot serve DDE (" +
                                            std::strerror(errno) + ")");
    }
    return std::make_unique<LinuxServer>(std::move(s), addr.sun_path, std::move(topics));
}

// True means that the program was started, not that its service can be reached yet. Quotes have no
// effect on the splitting, so a path that contains a space becomes two words.
bool StartServiceProgram(std::string_view commandLine) {
    std::vector<std::string> words;
    std::string word;
    for (char c : commandLine) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) {
                words.push_back(std::move(word));
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    if (words.empty()) {
        return false;
    }
    // The pointers lead into `words`, which must stay unchanged until the spawn; argv has to end
    // with a null pointer.
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    // Collect the child if it failed at once; a running one is left to itself.
    int status = 0;
    // WNOHANG gives 0 while the child still runs, which counts as success; a child that has
    // already ended needs exit code 0.
    return ::waitpid(pid, &status, WNOHANG) == 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace sorvane::platform

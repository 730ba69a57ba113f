#pragma once

#include "testing/LoopbackServer.h"

#include <arpa/inet.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

/// Apache's WebDAV module on a free loopback port, serving a temporary folder to requests that carry
/// "Authorization: Bearer <token>". Lives as long as the object, and tells which requests it answered.
class DavServer {
public:
    explicit DavServer(std::string token) {
        // Apache started by root serves as another user, who must reach the folder: not below a private one.
        char name[] = "/tmp/velmo-dav-XXXXXX";
        if (!mkdtemp(name))
            throw std::runtime_error("No temporary folder");
        base = name;
        root = base + "/root";
        std::filesystem::create_directories(root);
        if (geteuid() == 0)
            for (const std::string& path : {base, root})
                chmod(path.c_str(), 0777);
        for (int attempt = 0; attempt < 5 && pid < 0; ++attempt)
            Start(token);
        if (pid < 0)
            throw std::runtime_error("Apache did not start");
    }

    ~DavServer() {
        Stop(pid);
        std::error_code ignored;
        std::filesystem::remove_all(base, ignored);
    }

    DavServer(const DavServer&) = delete;
    DavServer& operator=(const DavServer&) = delete;

    const std::string& GetUrl() const { return url; }
    /// The served folder on this machine.
    const std::string& GetRoot() const { return root; }

    void AddFolder(const std::string& path) const {
        std::filesystem::create_directories(root + "/" + path);
        if (geteuid() == 0)
            chmod((root + "/" + path).c_str(), 0777);
    }
    void AddFile(const std::string& path, const std::string& content) const {
        std::ofstream(root + "/" + path) << content;
    }

    /// The requests answered so far, oldest first, each as its request line ("<method> <path> HTTP/1.1", the path
    /// as it was sent) and its authorisation.
    std::vector<std::string> GetRequests() const {
        std::vector<std::string> requests;
        std::ifstream log(base + "/requests.log");
        for (std::string line; std::getline(log, line);)
            requests.push_back(line);
        return requests;
    }

private:
    static int FreePort() {
        const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        bind(probe, reinterpret_cast<sockaddr*>(&address), size);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
        close(probe);
        return ntohs(address.sin_port);
    }

    void Start(const std::string& token) {
        const int port = FreePort();
        const std::string modules = "/usr/lib/apache2/modules/";
        std::ofstream(base + "/httpd.conf")
            << "ServerRoot \"" << base << "\"\nServerName 127.0.0.1\nListen 127.0.0.1:" << port << "\n"
            << "LoadModule mpm_prefork_module " << modules << "mod_mpm_prefork.so\n"
            << "LoadModule authz_core_module " << modules << "mod_authz_core.so\n"
            << "LoadModule dav_module " << modules << "mod_dav.so\n"
            << "LoadModule dav_fs_module " << modules << "mod_dav_fs.so\n"
            << (geteuid() == 0 ? "User nobody\nGroup nogroup\n" : "") << "PidFile \"" << base << "/httpd.pid\"\n"
            << "ErrorLog \"" << base << "/error.log\"\nDavLockDB \"" << base << "/DavLock\"\n"
            << "LogFormat \"%r %{Authorization}i\" requests\nCustomLog \"" << base << "/requests.log\" requests\n"
            << "DocumentRoot \"" << root << "\"\n<Directory \"" << root
            << "\">\n  Dav On\n  Require expr \"%{HTTP:Authorization} == 'Bearer " << token << "'\"\n</Directory>\n";
        const std::string configuration = base + "/httpd.conf";
        const pid_t child = fork();
        if (child == 0) {
            execl("/usr/sbin/apache2", "apache2", "-X", "-f", configuration.c_str(), nullptr);
            _exit(127);
        }
        url = "http://127.0.0.1:" + std::to_string(port);
        // Ready once it answers; gone when the port was taken meanwhile. A busy machine may take many seconds to
        // start it, so only one that hangs is given up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(child, nullptr, WNOHANG) == child)
                return;
            const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
            const bool up = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(probe);
            if (up) {
                pid = child;
                return;
            }
            usleep(20000);
        }
        Stop(child);
    }

    /// Asks Apache to end, and kills it if it has not ended within a while: one that was asked while it was still
    /// setting itself up may never end, which would leave the test waiting for it.
    static void Stop(pid_t server) {
        kill(server, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (waitpid(server, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(server, SIGKILL);
                waitpid(server, nullptr, 0);
                return;
            }
            usleep(10000);
        }
    }

    std::string base;
    std::string root;
    std::string url;
    pid_t pid = -1;
};

/*
 * Runs a helper script as a child process and offers the address it listens on. The constructor
 * starts the script with both ends of its standard streams on pipes, then blocks until it has
 * printed a port number, so a constructed object has a usable URL. The input pipe stays open for
 * the object's life, and Stop closes it, ends the child and reaps it.
 */
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/TestApplication.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

/// The mock sign-in provider of testing/oauth2, on a free loopback port, for as long as the object lives.
class OAuthMockServer {
public:
    OAuthMockServer() {
        int output[2];
        int input[2];
        // Close-on-exec keeps the pipe ends themselves out of the script; the copies dup2 makes
        // lack that flag, so just standard input and output survive execl.
        if (pipe2(output, O_CLOEXEC) != 0 || pipe2(input, O_CLOEXEC) != 0)
            throw std::runtime_error("No pipe");
        const std::string script = SourcePath("testing/oauth2/start");
        const std::string folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/oauth2-mock-server";
        pid = fork();
        if (pid == 0) {
            dup2(output[1], STDOUT_FILENO);
            dup2(input[0], STDIN_FILENO);
            execl(script.c_str(), script.c_str(), folder.c_str(), nullptr);
            // Reached only if execl failed. _exit skips the exit handlers and the stdio buffers
            // copied from the parent.
            _exit(127);
        }
        // Without closing its own copy of the write end, the parent would never see end of file
        // from a child that died before printing, and fscanf would hang.
        close(output[1]);
        close(input[0]);
        stdinOfServer = input[1];
        FILE* stream = fdopen(output[0], "r");
        int port = 0;
        const bool started = stream && std::fscanf(stream, "%d", &port) == 1 && port > 0;
        if (stream)
            std::fclose(stream);
        if (!started) {
            // The destructor doesn't run for an object whose constructor throws, so the child must
            // be ended here.
            Stop();
            throw std::runtime_error("The mock sign-in provider did not start");
        }
        url = "http://127.0.0.1:" + std::to_string(port);
    }

    ~OAuthMockServer() { Stop(); }

    OAuthMockServer(const OAuthMockServer&) = delete;
    OAuthMockServer& operator=(const OAuthMockServer&) = delete;

    const std::string& GetUrl() const { return url; }

private:
    void Stop() {
        // The exchanges leave -1 behind, which makes a second call do nothing.
        if (stdinOfServer >= 0)
            close(std::exchange(stdinOfServer, -1));
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(std::exchange(pid, -1), nullptr, 0);
        }
    }

    pid_t pid = -1;
    int stdinOfServer = -1;
    std::string url;
};

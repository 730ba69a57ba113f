/*
 * Turns the command line into a listening relay and runs Qt's event loop until the application
 * ends. The values arrive as text and are converted and checked before the relay is made: a bad
 * one ends the program with status 2, a failed listen with status 1. The application object comes
 * first, because the parser and the event loop rely on it.
 */
#include "Relay.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>

#include <cstdio>

/// The collaboration relay: velmo-relay [--address A] [--port P] [--peer-buffer MB] [--peer-grace S]. Port 0 takes a
/// free one; the port in use is printed.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Passes the messages of Velmo collaboration sessions.");
    parser.addHelpOption();
    parser.addOption({"address", "The address to listen on (default 127.0.0.1).", "address", "127.0.0.1"});
    parser.addOption({"port", "The port to listen on; 0 takes a free one (default 8000).", "port", "8000"});
    parser.addOption({"peer-buffer",
                      "Megabytes that may wait to go to one peer before the relay holds back those who "
                      "send to it (default 8).",
                      "megabytes", "8"});
    parser.addOption({"peer-grace",
                      "Seconds that a peer may stay past that before it is sent away, at most 4 (default 4).",
                      "seconds", "4"});
    parser.process(application);

    bool isNumber = false;
    // Kept wider than 16 bits until checked: 65536 would otherwise wrap to 0 and pass as a request
    // for a free port.
    const uint port = parser.value("port").toUInt(&isNumber);
    const QHostAddress address(parser.value("address"));
    if (!isNumber || port > 65535 || address.isNull()) {
        std::fprintf(stderr, "velmo-relay: bad address or port\n");
        return 2;
    }
    bool isBuffer = false;
    bool isGrace = false;
    const double megabytes = parser.value("peer-buffer").toDouble(&isBuffer);
    const double seconds = parser.value("peer-grace").toDouble(&isGrace);
    if (!isBuffer || !isGrace || !(megabytes > 0 && megabytes <= 4096) || !(seconds >= 0 && seconds <= 4)) {
        std::fprintf(stderr, "velmo-relay: the peer buffer takes 0 to 4096 megabytes, the grace 0 to 4 seconds\n");
        return 2;
    }
    // Multiplied before the cast, so fractions count: 0.5 megabytes gives 524288 bytes, 1.5
    // seconds gives 1500 ms.
    Relay relay(
        {.peerBuffer = qint64(megabytes * (1 << 20)), .grace = std::chrono::milliseconds(qint64(seconds * 1000))});
    if (!relay.Listen(address, quint16(port))) {
        std::fprintf(stderr, "velmo-relay: cannot listen on %s port %u\n", qPrintable(address.toString()), port);
        return 1;
    }
    std::printf("Listening on port %u\n", relay.Port());
    // Output to a pipe is buffered, and exec blocks: without the flush, a program waiting to read
    // the port would not see it.
    std::fflush(stdout);
    return application.exec();
}

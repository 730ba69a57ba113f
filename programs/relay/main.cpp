#include "Relay.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>

#include <cstdio>

/// The collaboration relay: velmo-relay [--address A] [--port P]. Port 0 takes a free one; the port in use is printed.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Passes the messages of Velmo collaboration sessions.");
    parser.addHelpOption();
    parser.addOption({"address", "The address to listen on (default 127.0.0.1).", "address", "127.0.0.1"});
    parser.addOption({"port", "The port to listen on; 0 takes a free one (default 8000).", "port", "8000"});
    parser.process(application);

    bool isNumber = false;
    const uint port = parser.value("port").toUInt(&isNumber);
    const QHostAddress address(parser.value("address"));
    if (!isNumber || port > 65535 || address.isNull()) {
        std::fprintf(stderr, "velmo-relay: bad address or port\n");
        return 2;
    }
    Relay relay;
    if (!relay.Listen(address, quint16(port))) {
        std::fprintf(stderr, "velmo-relay: cannot listen on %s port %u\n", qPrintable(address.toString()), port);
        return 1;
    }
    std::printf("Listening on port %u\n", relay.Port());
    std::fflush(stdout);
    return application.exec();
}

// playfab-devserver: a local backend for playing and testing the game without the real
// service. See --help.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "DevServer.h"

namespace {

const char* kUsage =
    "Usage: playfab-devserver [options]\n"
    "\n"
    "A local stand-in for the PlayFab backend: the calls the game makes, on the same wire.\n"
    "Accounts, player data, coupons, trades and entity files are kept in SQLite.\n"
    "\n"
    "  --port N          listen on port N (default 8090; 0 picks a free port)\n"
    "  --bind ADDR       listen address (default 127.0.0.1, this machine only)\n"
    "  --db FILE         keep the data in FILE across restarts (default: in memory);\n"
    "                    the file is made readable by its owner only\n"
    "  --title-id ID     accept only this title id in logins (default: any)\n"
    "  --coupons FILE    coupon codes: a JSON object, code -> list of granted item ids,\n"
    "                    e.g. {\"WELCOME\": [\"promo1mil\"]}; each code can be redeemed once\n"
    "  --print-port      print \"port N\" on the first line of stdout once listening\n"
    "  --write-window S  player data takes 10 updates per S seconds (default 15)\n"
    "  --token-seconds S session tickets and entity tokens end after S seconds (default 86400)\n"
    "  --request-deadline S  a connection still sending its request S seconds after it\n"
    "                    opened (or after its last answer) is cut (default 20)\n"
    "  --help            show this text\n"
    "\n"
    "Play against it: pebblewick --backend http://127.0.0.1:8090\n"
    "The web build's page, served from this machine, reaches it from the browser: CORS\n"
    "answers admit pages from http://127.0.0.1, http://localhost and http://[::1] (any port).\n"
    "\n"
    "Development calls (POST, from this machine only, with the headers\n"
    "Content-Type: application/json and X-Pebblewick-Dev: 1, which no web page can send):\n"
    "  /Dev/Fault          {\"Path\": \"/Client/GetUserData\" or \"*\", \"Mode\": M, \"Count\": N, "
    "\"Seconds\": S}\n"
    "                      M: refuse (cut the connection before the answer's body),\n"
    "                      hang (answer after S seconds), 5xx (503), garbage (a non-JSON\n"
    "                      answer), error-as-success (HTTP 200 and code 200 carrying an\n"
    "                      error), throttle (429, retry after S seconds),\n"
    "                      expire (the caller's ticket ends), lost-reply (carry the call\n"
    "                      out, then cut the connection before the answer), none (clear).\n"
    "                      Count: how many requests it applies to (default: until cleared).\n"
    "  /Dev/Coupon         {\"Code\": C, \"Items\": [...]} adds or renews a coupon\n"
    "  /Dev/RecoveryMails  the recovery mails recorded\n"
    "  /Dev/UserData       {\"PlayFabId\": ID} every player-data key of that player\n"
    "  /Dev/ErrorShape     {\"Shape\": \"codes\" or \"invalid-params\"}: account creation's field\n"
    "                      errors as the first bad field's own code (default) or as one\n"
    "                      InvalidParams (1000) with errorDetails listing every bad field\n"
    "  /Dev/Accounts       the PlayFab ids of every account, and the account each device\n"
    "                      login and each e-mail address reaches\n"
    "  /Dev/Stats          requests received per path\n";

}  // namespace

int main(int argc, char** argv) {
    devserver::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "playfab-devserver: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        // The option's value as a positive number of seconds; anything else ends the program.
        auto seconds = [&]() -> double {
            const std::string v = value();
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(s > 0)) {
                std::cerr << "playfab-devserver: " << arg << " needs a positive number of seconds\n";
                std::exit(2);
            }
            return s;
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--port") {
            const std::string v = value();
            char* end = nullptr;
            const long port = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || port < 0 || port > 65535) {
                std::cerr << "playfab-devserver: --port needs a number from 0 to 65535\n";
                return 2;
            }
            options.port = static_cast<int>(port);
        } else if (arg == "--bind") {
            options.bind = value();
        } else if (arg == "--db") {
            options.dbPath = value();
        } else if (arg == "--title-id") {
            options.titleId = value();
        } else if (arg == "--coupons") {
            options.couponsFile = value();
        } else if (arg == "--write-window") {
            options.writeWindowSeconds = seconds();
        } else if (arg == "--token-seconds") {
            options.tokenSeconds = seconds();
        } else if (arg == "--request-deadline") {
            options.requestDeadlineSeconds = seconds();
        } else if (arg == "--print-port") {
            options.printPort = true;
        } else {
            std::cerr << "playfab-devserver: unknown option " << arg << " (see --help)\n";
            return 2;
        }
    }
    // SIGINT and SIGTERM are taken by one waiting thread (every other thread blocks them), so
    // stopping runs as ordinary code rather than inside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        devserver::DevServer server(options);
        std::string error;
        const int port = server.Bind(&error);
        if (port < 0) {
            std::cerr << "playfab-devserver: " << error << "\n";
            return 1;
        }
        std::thread stopper([&server, stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.Stop();
        });
        // The stopper is done before the server is destroyed: a Stop still running while the
        // destructor stops the same server would join its threads twice.
        struct JoinStopper {
            std::thread& thread;
            ~JoinStopper() {
                // Serve has returned (stopped, or its loop failed): wake the stopper if no
                // signal has. A signal sent to it after it has taken one is dropped with it.
                pthread_kill(thread.native_handle(), SIGTERM);
                thread.join();
            }
        } joinStopper{stopper};
        if (options.printPort) {
            std::cout << "port " << port << std::endl;
        } else {
            std::cout << "playfab-devserver listening on http://" << options.bind << ":" << port
                      << (options.dbPath == ":memory:" ? " (data in memory)"
                                                       : " (data in " + options.dbPath + ")")
                      << std::endl;
        }
        server.Serve();
    } catch (const std::exception& e) {
        std::cerr << "playfab-devserver: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

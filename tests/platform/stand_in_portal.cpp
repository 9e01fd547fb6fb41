/*
 * Runs a private dbus-daemon and answers file chooser calls on it from a background thread. The
 * bus constructor writes a config, spawns the daemon and reads its address from a pipe; the portal
 * then connects to that address, takes the portal's name and starts its serving loop. That loop
 * turns each OpenFile message into a recorded call, replies at once and sends the Response signal
 * from a list of pending answers. The test's thread and the loop share the answer, the URIs and
 * the records under one mutex. The bus must be up before the portal connects, and the loop must
 * end before the connection is closed.
 */
#include "tests/platform/stand_in_portal.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string_view>

// POSIX leaves this declaration to the program. It is passed on so that the daemon runs with the
// test's own environment.
extern char** environ;

namespace tbx::testing {
namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kRequest[] = "org.freedesktop.portal.Request";

// Everyone may own and send anything; no service folders, so nothing is ever started on it.
std::string busConfig(const std::string& socket) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:path=" +
           socket +
           "</listen>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

// One line from fd, waiting at most five seconds for it.
std::string readLine(int fd) {
    std::string line;
    // The deadline covers the whole line, not each byte, so a slow trickle of output cannot
    // stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (line.empty() || line.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        // A timeout, a poll error or the end of the pipe drops what was read so far: callers get a
        // full line or an empty string.
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return {};
        char c;
        // One byte at a time, so nothing after the newline is taken from the pipe.
        if (::read(fd, &c, 1) != 1) return {};
        line += c;
    }
    line.pop_back();
    return line;
}

// An argument of another type gives an empty string. The text libdbus hands out belongs to the
// message, so it is copied here and outlives it.
std::string stringAt(DBusMessageIter* at) {
    const char* text = "";
    if (dbus_message_iter_get_arg_type(at) == DBUS_TYPE_STRING)
        dbus_message_iter_get_basic(at, &text);
    return text;
}

// Expects the iterator on a struct of a name and an array of (kind, text) structs, the shape in
// which both the filters and current_filter options carry a filter.
platform::FileFilter filterAt(DBusMessageIter* at) {
    platform::FileFilter filter;
    DBusMessageIter fields, patterns;
    dbus_message_iter_recurse(at, &fields);
    filter.name = stringAt(&fields);
    dbus_message_iter_next(&fields);
    dbus_message_iter_recurse(&fields, &patterns);
    for (; dbus_message_iter_get_arg_type(&patterns) == DBUS_TYPE_STRUCT;
         dbus_message_iter_next(&patterns)) {
        DBusMessageIter pattern;
        dbus_message_iter_recurse(&patterns, &pattern);
        dbus_uint32_t kind = 99;
        dbus_message_iter_get_basic(&pattern, &kind);
        dbus_message_iter_next(&pattern);
        // Only globs are asked for; anything else shows in the recorded pattern.
        filter.patterns.push_back((kind == 0 ? "" : "kind " + std::to_string(kind) + ": ") +
                                  stringAt(&pattern));
    }
    return filter;
}

// Reads the arguments in their fixed order: parent window, title, then a dictionary of options.
// Options may come in any order, and those with an unknown key are passed over.
StandInPortal::Call callOf(DBusMessage* message) {
    StandInPortal::Call call;
    DBusMessageIter arguments, options;
    dbus_message_iter_init(message, &arguments);
    call.parentWindow = stringAt(&arguments);
    dbus_message_iter_next(&arguments);
    call.title = stringAt(&arguments);
    dbus_message_iter_next(&arguments);
    dbus_message_iter_recurse(&arguments, &options);
    for (; dbus_message_iter_get_arg_type(&options) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&options)) {
        DBusMessageIter entry, value;
        dbus_message_iter_recurse(&options, &entry);
        const std::string key = stringAt(&entry);
        dbus_message_iter_next(&entry);
        dbus_message_iter_recurse(&entry, &value);
        // The type is checked before a value is read, so an option sent with the wrong type leaves
        // the field at its default and the test sees it as not given.
        const int type = dbus_message_iter_get_arg_type(&value);
        if (key == "handle_token") {
            call.token = stringAt(&value);
        } else if (key == "multiple" && type == DBUS_TYPE_BOOLEAN) {
            dbus_bool_t multiple = FALSE;
            dbus_message_iter_get_basic(&value, &multiple);
            call.multiple = multiple;
        } else if (key == "filters" && type == DBUS_TYPE_ARRAY) {
            DBusMessageIter filters;
            dbus_message_iter_recurse(&value, &filters);
            for (; dbus_message_iter_get_arg_type(&filters) == DBUS_TYPE_STRUCT;
                 dbus_message_iter_next(&filters))
                call.filters.push_back(filterAt(&filters));
        } else if (key == "current_filter" && type == DBUS_TYPE_STRUCT) {
            call.currentFilter = filterAt(&value);
        } else if (key == "current_folder" && type == DBUS_TYPE_ARRAY) {
            DBusMessageIter bytes;
            dbus_message_iter_recurse(&value, &bytes);
            const char* data = nullptr;
            int count = 0;
            dbus_message_iter_get_fixed_array(&bytes, &data, &count);
            // Assigned by length rather than as a C string, which keeps the zero byte at the end
            // for the test to check.
            call.currentFolder.assign(data, static_cast<size_t>(count));
            call.hasCurrentFolder = true;
        }
    }
    // As the portal documents it: the caller's unique name without its ':', dots made '_'.
    std::string sender = dbus_message_get_sender(message) + 1;
    for (char& c : sender)
        if (c == '.') c = '_';
    // Built after the loop because the token comes from the options. Sender \":1.42\" with token
    // \"t1\" gives /org/freedesktop/portal/desktop/request/1_42/t1.
    call.request = "/org/freedesktop/portal/desktop/request/" + sender + "/" + call.token;
    return call;
}

} // namespace

PrivateSessionBus::PrivateSessionBus(const std::string& folder) {
    const std::string config = folder + "/bus.conf";
    // The temporary stream is closed at the end of this statement, so the config is on disk before
    // the daemon is spawned.
    std::ofstream(config) << busConfig(folder + "/bus");
    int ends[2];
    // On failure daemon_ stays -1 and the address empty. Close-on-exec keeps both pipe ends out of
    // the daemon.
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard output does not inherit close-on-exec, so it is the one pipe end
    // the daemon keeps.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const std::string configArgument = "--config-file=" + config;
    // Without --nofork the daemon could go on under another process id, and the destructor would
    // signal and wait for the wrong one.
    const char* argv[] = {"/usr/bin/dbus-daemon", configArgument.c_str(), "--nofork",
                          "--print-address", nullptr};
    // posix_spawn returns its error directly, and the id is unspecified after a failure, hence the
    // reset to -1.
    if (posix_spawn(&daemon_, argv[0], &actions, nullptr, const_cast<char* const*>(argv),
                    environ) != 0)
        daemon_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    // Read only once this process has closed its own write end: a daemon that exits early then
    // shows as the end of the pipe, not as a five-second wait.
    if (daemon_ > 0) address_ = readLine(ends[0]);
    ::close(ends[0]);
}

PrivateSessionBus::~PrivateSessionBus() {
    // This guard matters: kill with -1 would signal every process the user may signal, and with 0
    // the test's own process group.
    if (daemon_ <= 0) return;
    ::kill(daemon_, SIGTERM);
    int status = 0;
    // Reaps the daemon so that no zombie is left; a wait interrupted by a signal is taken up
    // again.
    while (::waitpid(daemon_, &status, 0) < 0 && errno == EINTR) {
    }
}

StandInPortal::StandInPortal(const std::string& address) {
    DBusError error;
    dbus_error_init(&error);
    // A private connection is not shared with other libdbus users in the process, so its owner
    // must close it before dropping the last reference.
    connection_ = dbus_connection_open_private(address.c_str(), &error);
    if (connection_ != nullptr) {
        // Losing the bus must not end the test process.
        dbus_connection_set_exit_on_disconnect(connection_, FALSE);
        if (!dbus_bus_register(connection_, &error) ||
            dbus_bus_request_name(connection_, kPortal, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
                DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            dbus_connection_close(connection_);
            dbus_connection_unref(connection_);
            connection_ = nullptr;
        }
    }
    dbus_error_free(&error);
    // Started last, when the connection is ready and the name is held. No thread means running()
    // is false.
    if (connection_ != nullptr) thread_ = std::thread([this] { serve(); });
}

StandInPortal::~StandInPortal() {
    stop_ = true;
    // The loop uses the connection without a lock, so it has to be finished before the connection
    // is closed.
    if (thread_.joinable()) thread_.join();
    if (connection_ != nullptr) {
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
    }
}

void StandInPortal::answerWith(Answer answer, std::vector<std::string> uris) {
    const std::lock_guard<std::mutex> lock(mutex_);
    answer_ = answer;
    uris_ = std::move(uris);
}

// Returns a copy, so the test can look through it while the loop records more.
std::vector<StandInPortal::Call> StandInPortal::calls() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<std::string> StandInPortal::closed() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return closed_;
}

void StandInPortal::serve() {
    struct Due {
        std::string request;
        Answer answer;
        std::vector<std::string> uris;
        std::chrono::steady_clock::time_point when;
    };
    // Used by this thread alone, so it needs no lock. Answers still pending when the loop stops
    // are dropped.
    std::vector<Due> due;
    while (!stop_) {
        // Waits at most 5 ms for traffic, which bounds how late a stop request or a due answer is
        // noticed.
        dbus_connection_read_write(connection_, 5);
        while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
            if (dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser",
                                            "OpenFile")) {
                const Call call = callOf(message);
                Answer answer;
                std::vector<std::string> uris;
                {
                    // Recording the call and copying the answer happen under one lock, so a later
                    // answerWith does not change the Response to a call already recorded. The lock
                    // is released before anything is sent.
                    const std::lock_guard<std::mutex> lock(mutex_);
                    calls_.push_back(call);
                    answer = answer_;
                    uris = uris_;
                }
                DBusMessage* reply =
                    answer == Answer::kError
                        ? dbus_message_new_error(message, "org.freedesktop.DBus.Error.Failed",
                                                 "the stand-in turns it down")
                        : dbus_message_new_method_return(message);
                const char* path = call.request.c_str();
                if (answer != Answer::kError)
                    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &path,
                                             DBUS_TYPE_INVALID);
                dbus_connection_send(connection_, reply, nullptr);
                dbus_message_unref(reply);
                // A moment later, as a user would: the caller has polled in between.
                if (answer != Answer::kError && answer != Answer::kNever)
                    due.push_back(
                        {call.request, answer, uris,
                         std::chrono::steady_clock::now() + std::chrono::milliseconds(30)});
            } else if (dbus_message_is_method_call(message, kRequest, "Close")) {
                const std::lock_guard<std::mutex> lock(mutex_);
                closed_.push_back(dbus_message_get_path(message));
            }
            dbus_message_unref(message);
        }
        for (auto it = due.begin(); it != due.end();) {
            if (std::chrono::steady_clock::now() < it->when) {
                ++it;
                continue;
            }
            respond(it->request, it->answer, it->uris);
            // erase gives the next element, so the iterator advances here only when nothing was
            // removed above.
            it = due.erase(it);
        }
    }
}

// Sent to everyone listening, not to the caller alone: it reaches the chooser only through the
// match rule the chooser set up.
void StandInPortal::respond(const std::string& request, Answer answer,
                            const std::vector<std::string>& uris) {
    DBusMessage* signal = dbus_message_new_signal(request.c_str(), kRequest, "Response");
    const dbus_uint32_t response = answer == Answer::kChosen      ? 0
                                   : answer == Answer::kCancelled ? 1
                                                                  : 2;
    DBusMessageIter arguments, results, entry, value, list;
    dbus_message_iter_init_append(signal, &arguments);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UINT32, &response);
    // Opened for every answer, since the signal's signature needs the dictionary even when it is
    // empty, as for cancelled and failed.
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &results);
    if (answer == Answer::kChosen) {
        const char* key = "uris";
        dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &value);
        dbus_message_iter_open_container(&value, DBUS_TYPE_ARRAY, "s", &list);
        for (const std::string& uri : uris) {
            // libdbus takes the address of a pointer to the text, so the pointer needs a variable
            // of its own.
            const char* text = uri.c_str();
            dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &text);
        }
        // Containers close in the reverse of the order they were opened, innermost first.
        dbus_message_iter_close_container(&value, &list);
        dbus_message_iter_close_container(&entry, &value);
        dbus_message_iter_close_container(&results, &entry);
    }
    dbus_message_iter_close_container(&arguments, &results);
    dbus_connection_send(connection_, signal, nullptr);
    dbus_connection_flush(connection_);
    dbus_message_unref(signal);
}

} // namespace tbx::testing

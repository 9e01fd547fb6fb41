// The portal's FileChooser.OpenFile answers at once with the path of a request object; the
// dialog's outcome comes later as that object's Response signal. The connection is our own
// (never the process's shared one, which a host may use itself) and is read only when polled.
#include "platform/dialogs/portal_file_chooser.h"

#include "platform/dialogs/chosen_paths.h"

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace tbx::platform {
namespace {

// Carries one dialog from request to outcome over a private connection to the session bus. start()
// connects, registers, learns the portal's unique name and subscribes to the Response before it
// sends OpenFile, because a Response sent earlier than the subscription would be lost. poll() then
// drains the queued messages through answer(), which takes first the call's reply and later the
// Response that holds the outcome. A non-null connection_ is what counts as running, and close()
// drops it after an outcome, a failure or a cancel, so an outcome is reported once.
constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kFileChooser[] = "org.freedesktop.portal.FileChooser";
constexpr char kRequest[] = "org.freedesktop.portal.Request";

// The bus daemon answers its own calls at once; a bus slower than this is not used.
constexpr int kBusTimeoutMilliseconds = 1000;

// Each request's token is new within the process, as the portal asks.
std::atomic<unsigned> requestCount{0};

// An empty result means there is no bus to use, and start() then gives up before opening anything.
std::string sessionBusAddress() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0') return address;
    // Where a user session puts the bus when no variable names it; never an autolaunched one.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info;
    // A path that is missing or is not a socket counts as no bus, so no connection is tried on it.
    if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
    // Bytes such as a comma or a semicolon have a meaning in a bus address, so the path is
    // escaped. The escaped text is libdbus's memory and goes back through dbus_free.
    char* escaped = dbus_address_escape_value(socket.c_str());
    if (escaped == nullptr) return {};
    std::string result = std::string("unix:path=") + escaped;
    dbus_free(escaped);
    return result;
}

// A call to the bus daemon itself, waited for; null when it failed or answered an error.
DBusMessage* callBus(DBusConnection* connection, const char* member, const char* argument) {
    DBusMessage* call = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                     DBUS_INTERFACE_DBUS, member);
    if (call == nullptr) return nullptr;
    DBusMessage* reply = nullptr;
    if (argument == nullptr ||
        dbus_message_append_args(call, DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID)) {
        DBusError error;
        dbus_error_init(&error);
        // Blocks for at most the timeout. An error reply comes back as null with error filled in,
        // so callers need only test the pointer. Other messages that arrive meanwhile stay queued
        // for poll().
        reply = dbus_connection_send_with_reply_and_block(connection, call, kBusTimeoutMilliseconds,
                                                          &error);
        dbus_error_free(&error);
    }
    dbus_message_unref(call);
    return reply;
}

// The one string a bus reply holds; empty when it holds none.
std::string replyString(DBusMessage* reply) {
    // Takes over the reply and accepts null, so the result of callBus can be passed straight in.
    // The text points into the reply and has to be copied before the unref.
    const char* text = nullptr;
    std::string result;
    if (reply != nullptr &&
        dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID))
        result = text;
    if (reply != nullptr) dbus_message_unref(reply);
    return result;
}

// libdbus ends the process on a string that is not UTF-8, so every text is looked at first.
bool isBusText(const std::string& text) {
    // Validation stops at the first zero byte, as does everything later that takes c_str().
    // Without the separate search, a text with a zero byte inside would pass and be sent cut
    // short.
    return text.find('\0') == std::string::npos && dbus_validate_utf8(text.c_str(), nullptr);
}

// The start folder is not looked at here: it travels as bytes, which need not be UTF-8.
bool carriesOnTheBus(const FileRequest& request) {
    if (!isBusText(request.title)) return false;
    for (const FileFilter& filter : request.filters) {
        if (!isBusText(filter.name)) return false;
        for (const std::string& pattern : filter.patterns)
            if (!isBusText(pattern)) return false;
    }
    return true;
}

// The match rule for the Response of the request at this path.
std::string responseRule(const std::string& request) {
    // The bus accepts the well-known name as sender in a rule, but delivers signals with the
    // sender's unique name. answer() therefore compares against portal_ and not kPortal.
    return std::string("type='signal',sender='") + kPortal + "',interface='" + kRequest +
           "',member='Response',path='" + request + "'";
}

// One filter, (sa(us)): its name and its patterns, each a glob (0).
bool appendFilter(DBusMessageIter* into, const FileFilter& filter) {
    DBusMessageIter entry, patterns;
    const char* name = filter.name.c_str();
    // Containers are opened from the outside in and closed in reverse. A step that fails, for want
    // of memory, turns ok false, and the later steps are then skipped, so no iterator is used that
    // was not opened.
    bool ok = dbus_message_iter_open_container(into, DBUS_TYPE_STRUCT, nullptr, &entry) &&
              dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name) &&
              dbus_message_iter_open_container(&entry, DBUS_TYPE_ARRAY, "(us)", &patterns);
    for (const std::string& pattern : filter.patterns) {
        DBusMessageIter item;
        const dbus_uint32_t glob = 0;
        const char* text = pattern.c_str();
        ok = ok && dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &item) &&
             dbus_message_iter_append_basic(&item, DBUS_TYPE_UINT32, &glob) &&
             dbus_message_iter_append_basic(&item, DBUS_TYPE_STRING, &text) &&
             dbus_message_iter_close_container(&patterns, &item);
    }
    return ok && dbus_message_iter_close_container(&entry, &patterns) &&
           dbus_message_iter_close_container(into, &entry);
}

// One entry of the options, {sv}, its value written by fill into the variant.
template <typename Fill>
bool appendOption(DBusMessageIter* options, const char* key, const char* signature, Fill fill) {
    // The signature must name exactly the type that fill appends, since the variant is opened with
    // it.
    DBusMessageIter entry, value;
    return dbus_message_iter_open_container(options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
           dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key) &&
           dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &value) &&
           fill(&value) && dbus_message_iter_close_container(&entry, &value) &&
           dbus_message_iter_close_container(options, &entry);
}

// The caller owns the returned message. When any part could not be appended, the half-built
// message is released and null returned, so a partial request is never sent.
DBusMessage* openFileCall(const FileRequest& request, const std::string& token,
                          const std::string& startFolder) {
    DBusMessage* call =
        dbus_message_new_method_call(kPortal, kPortalPath, kFileChooser, "OpenFile");
    if (call == nullptr) return nullptr;
    DBusMessageIter arguments, options;
    const char* parent = ""; // the editor's window is a child of the host's, not a toplevel
    const char* title = request.title.c_str();
    const char* tokenText = token.c_str();
    const dbus_bool_t multiple = request.multiple ? TRUE : FALSE;
    dbus_message_iter_init_append(call, &arguments);
    bool ok = dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &parent) &&
              dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &title) &&
              dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &options);
    // The portal builds the request's path from this token, so it must be the same one that
    // start() puts at the end of request_.
    ok = ok && appendOption(&options, "handle_token", "s", [&](DBusMessageIter* value) {
             return dbus_message_iter_append_basic(value, DBUS_TYPE_STRING, &tokenText);
         });
    ok = ok && appendOption(&options, "multiple", "b", [&](DBusMessageIter* value) {
             return dbus_message_iter_append_basic(value, DBUS_TYPE_BOOLEAN, &multiple);
         });
    ok = ok && appendOption(&options, "filters", "a(sa(us))", [&](DBusMessageIter* value) {
             DBusMessageIter list;
             bool filled =
                 dbus_message_iter_open_container(value, DBUS_TYPE_ARRAY, "(sa(us))", &list);
             for (const FileFilter& filter : request.filters)
                 filled = filled && appendFilter(&list, filter);
             return filled && dbus_message_iter_close_container(value, &list);
         });
    // The portal wants this to be one of the filters listed above, hence the same first entry
    // written again. front() relies on start() having refused an empty list.
    ok = ok && appendOption(&options, "current_filter", "(sa(us))", [&](DBusMessageIter* value) {
             return appendFilter(value, request.filters.front());
         });
    // A folder is bytes, not text, ended by a zero byte.
    if (!startFolder.empty())
        ok = ok && appendOption(&options, "current_folder", "ay", [&](DBusMessageIter* value) {
                 DBusMessageIter bytes;
                 // The length counts the zero byte that c_str() supplies: "/tmp" is sent as 5
                 // bytes.
                 const char* data = startFolder.c_str();
                 return dbus_message_iter_open_container(value, DBUS_TYPE_ARRAY, "y", &bytes) &&
                        dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data,
                                                             startFolder.size() + 1) &&
                        dbus_message_iter_close_container(value, &bytes);
             });
    ok = ok && dbus_message_iter_close_container(&arguments, &options);
    if (ok) return call;
    dbus_message_unref(call);
    return nullptr;
}

// The URIs of a Response's results, a{sv} with "uris" as; nothing when they are not there.
std::optional<std::vector<std::string>> resultUris(DBusMessageIter* results) {
    if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return std::nullopt;
    DBusMessageIter entries;
    dbus_message_iter_recurse(results, &entries);
    // Entries with other keys are passed over, since a portal may add results of its own.
    for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&entries)) {
        DBusMessageIter entry, value, uris;
        dbus_message_iter_recurse(&entries, &entry);
        const char* key = nullptr;
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
        dbus_message_iter_get_basic(&entry, &key);
        // The order matters: the key is read first, and only then does the iterator step from the
        // key to its value.
        if (std::string_view(key) != "uris" || !dbus_message_iter_next(&entry) ||
            dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;
        dbus_message_iter_recurse(&entry, &value);
        // A "uris" of another type counts as missing. An array without elements gives an empty
        // list instead, which answer() refuses as well.
        if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_ARRAY ||
            dbus_message_iter_get_element_type(&value) != DBUS_TYPE_STRING)
            return std::nullopt;
        std::vector<std::string> found;
        dbus_message_iter_recurse(&value, &uris);
        for (; dbus_message_iter_get_arg_type(&uris) == DBUS_TYPE_STRING;
             dbus_message_iter_next(&uris)) {
            const char* uri = nullptr;
            dbus_message_iter_get_basic(&uris, &uri);
            found.emplace_back(uri);
        }
        return found;
    }
    return std::nullopt;
}

} // namespace

PortalFileChooser::~PortalFileChooser() { cancel(); }

bool PortalFileChooser::start(const FileRequest& request, const std::string& startFolder) {
    // Checked before a connection exists, so a refusal here leaves nothing to close.
    if (isRunning() || request.filters.empty() || !carriesOnTheBus(request)) return false;
    const std::string address = sessionBusAddress();
    if (address.empty()) return false;
    DBusError error;
    dbus_error_init(&error);
    // A private connection has to be closed explicitly before its last reference goes, which is
    // why each failure from here on runs close().
    connection_ = dbus_connection_open_private(address.c_str(), &error);
    dbus_error_free(&error);
    if (connection_ == nullptr) return false;
    // A bus that goes away must not take the host with it.
    dbus_connection_set_exit_on_disconnect(connection_, FALSE);

    // Hello, as dbus_bus_register would send it, but waited for only so long.
    const std::string unique = replyString(callBus(connection_, "Hello", nullptr));
    // Since Hello was sent by hand, libdbus has to be told the name the bus gave us. The test for
    // an empty name also makes the substr(1) further down valid.
    if (unique.empty() || !dbus_bus_set_unique_name(connection_, unique.c_str())) {
        close();
        return false;
    }
    // Only a portal already running: one started for us could keep the user waiting.
    portal_ = replyString(callBus(connection_, "GetNameOwner", kPortal));
    // No owner means that no portal is running. The name is kept because it identifies the sender
    // of the Response.
    if (portal_.empty()) {
        close();
        return false;
    }

    // The request's path is known before the call, so its Response cannot come unheard.
    const std::string token = "tamborix" + std::to_string(::getpid()) + "_" +
                              std::to_string(requestCount.fetch_add(1, std::memory_order_relaxed));
    // The portal's rule for the path drops the leading colon and turns dots into underscores:
    // ":1.42" becomes "1_42", and the path ends in "/request/1_42/" and the token.
    std::string sender = unique.substr(1);
    for (char& c : sender)
        if (c == '.') c = '_';
    request_ = std::string(kPortalPath) + "/request/" + sender + "/" + token;
    // Waited for, so that the rule is in force at the bus before OpenFile goes out.
    DBusMessage* matched = callBus(connection_, "AddMatch", responseRule(request_).c_str());
    if (matched == nullptr) {
        close();
        return false;
    }
    dbus_message_unref(matched);

    DBusMessage* call = openFileCall(request, token, startFolder);
    dbus_uint32_t serial = 0;
    const bool sent = call != nullptr && dbus_connection_send(connection_, call, &serial);
    // A sent message is held by the connection's own reference, so ours is dropped whether or not
    // the send worked.
    if (call != nullptr) dbus_message_unref(call);
    if (!sent) {
        close();
        return false;
    }
    dbus_connection_flush(connection_);
    // The serial is assigned by the send, and answer() finds the reply to OpenFile by it.
    callSerial_ = serial;
    longestPath_ = request.longestPath;
    multiple_ = request.multiple;
    return true;
}

PortalFileChooser::Status PortalFileChooser::poll(std::vector<std::string>* paths) {
    if (!isRunning()) return Status::kFailed;
    // A timeout of 0 moves whatever bytes are ready and returns at once.
    dbus_connection_read_write(connection_, 0);
    // One poll works through the whole queue, so a reply and a Response that arrived together are
    // both handled. Messages that decide nothing, such as the bus's own signals, come back as
    // kRunning and are discarded.
    while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
        const Status status = answer(message, paths);
        dbus_message_unref(message);
        if (status != Status::kRunning) {
            close();
            return status;
        }
    }
    if (dbus_connection_get_is_connected(connection_)) return Status::kRunning;
    // Without a reply the portal never confirmed the request, so another dialog may still be
    // asked. Once it has replied, its dialog may have been shown, and a second one would ask the
    // user twice.
    const Status lost = replied_ ? Status::kFailed : Status::kUnavailable;
    close();
    return lost;
}

void PortalFileChooser::cancel() {
    if (!isRunning()) return;
    // Addressed to the request object, not the portal's main one. request_ is the predicted path,
    // or the one from the reply if that differed.
    DBusMessage* call = dbus_message_new_method_call(kPortal, request_.c_str(), kRequest, "Close");
    if (call != nullptr) {
        dbus_message_set_no_reply(call, TRUE);
        // The flush is needed because close() follows directly and would drop a message still
        // waiting to be written.
        if (dbus_connection_send(connection_, call, nullptr)) dbus_connection_flush(connection_);
        dbus_message_unref(call);
    }
    close();
}

PortalFileChooser::Status PortalFileChooser::answer(DBusMessage* message,
                                                    std::vector<std::string>* paths) {
    const int type = dbus_message_get_type(message);
    if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected"))
        return replied_ ? Status::kFailed : Status::kUnavailable;
    // Only the reply to OpenFile counts. The reply to the AddMatch sent below has another serial
    // and falls through as undecided.
    if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) &&
        dbus_message_get_reply_serial(message) == callSerial_) {
        // An error reply means that the call was turned down, so the caller can try another
        // dialog.
        if (type == DBUS_MESSAGE_TYPE_ERROR) return Status::kUnavailable;
        replied_ = true;
        const char* handle = nullptr;
        // An older portal picks a path of its own: its Response is listened for there too.
        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_OBJECT_PATH, &handle,
                                  DBUS_TYPE_INVALID) &&
            request_ != handle) {
            // The handle is memory of the message, which poll() releases after this call, so it is
            // copied. From here on only a Response at the new path is accepted.
            request_ = handle;
            // Sent without waiting for its reply, unlike the AddMatch in start(), because poll()
            // must not block.
            DBusMessage* add = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                            DBUS_INTERFACE_DBUS, "AddMatch");
            const std::string rule = responseRule(request_);
            const char* text = rule.c_str();
            if (add != nullptr &&
                dbus_message_append_args(add, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID))
                dbus_connection_send(connection_, add, nullptr);
            if (add != nullptr) dbus_message_unref(add);
        }
        return Status::kRunning;
    }
    // The bus fills in the sender itself, so a Response from any other connection is ignored even
    // when its path matches.
    const char* sender = dbus_message_get_sender(message);
    if (!dbus_message_is_signal(message, kRequest, "Response") ||
        !dbus_message_has_path(message, request_.c_str()) || sender == nullptr || portal_ != sender)
        return Status::kRunning;

    DBusMessageIter arguments;
    dbus_uint32_t response = 2;
    if (!dbus_message_iter_init(message, &arguments) ||
        dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_UINT32)
        return Status::kFailed;
    dbus_message_iter_get_basic(&arguments, &response);
    // In the portal's Response, 0 is success and 1 the user's cancel. Any other value means the
    // dialog ended in some other way and is reported as a failure.
    if (response == 1) return Status::kCancelled;
    if (response != 0 || !dbus_message_iter_next(&arguments)) return Status::kFailed;
    const std::optional<std::vector<std::string>> uris = resultUris(&arguments);
    // A request for a single file fails on two URIs; it does not take the first.
    if (!uris || uris->empty() || (!multiple_ && uris->size() != 1)) return Status::kFailed;
    std::vector<std::string> chosen;
    for (const std::string& uri : *uris) {
        std::optional<std::string> path = pathOfFileUri(uri);
        // One unusable entry fails the whole answer. The paths are gathered in a local list, so
        // *paths stays untouched unless all of them pass.
        if (!path || !isChoosablePath(*path, longestPath_)) return Status::kFailed;
        chosen.push_back(std::move(*path));
    }
    if (paths != nullptr) *paths = std::move(chosen);
    return Status::kChosen;
}

// Returns the object to its idle state, ready for another start(). It may be called when nothing
// is open. longestPath_ and multiple_ keep their old values, which the next successful start()
// overwrites.
void PortalFileChooser::close() {
    if (connection_ != nullptr) {
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
    }
    connection_ = nullptr;
    callSerial_ = 0;
    replied_ = false;
    request_.clear();
    portal_.clear();
}

} // namespace tbx::platform

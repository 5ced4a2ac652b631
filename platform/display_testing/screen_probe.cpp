/*
 * Queries a running program over a Unix stream socket: each request is one line of text, each
 * reply one line of JSON. Ask does the exchange, Parse turns the line into an object, and the
 * public queries copy its fields into plain structs. Connect has to succeed first; a failed
 * exchange closes the socket, so further queries return nothing until Connect is called again. The
 * search functions work on the copied tree and need no connection.
 */
#include "platform/display_testing/screen_probe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Longer than any wait of the programs' own (a reply is waited for in
// slices while the probe is still served), short enough to end a stuck test.
constexpr int kAnswerTimeoutMs = 60000;

std::string Text(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString().toStdString();
}

// Missing or non-numeric keys come out as 0, so an absent rectangle becomes an empty one at the
// origin.
ScreenRect RectOf(const QJsonObject& object) {
    return ScreenRect{object.value(QLatin1String("x")).toInt(), object.value(QLatin1String("y")).toInt(),
                      object.value(QLatin1String("w")).toInt(), object.value(QLatin1String("h")).toInt()};
}

std::vector<std::string> Texts(const QJsonValue& value) {
    std::vector<std::string> texts;
    for (const QJsonValue& each : value.toArray()) texts.push_back(each.toString().toStdString());
    return texts;
}

ScreenNode NodeOf(const QJsonObject& object) {
    ScreenNode node;
    node.qt = Text(object, "qt");
    node.cls = Text(object, "class");
    node.id = object.value(QLatin1String("id")).toInt();
    node.text = Text(object, "text");
    node.tooltip = Text(object, "tooltip");
    node.rect = RectOf(object);
    // A node counts as enabled unless the reply says otherwise; the flags below default to false.
    node.enabled = object.value(QLatin1String("enabled")).toBool(true);
    node.focus = object.value(QLatin1String("focus")).toBool(false);
    node.pane = object.value(QLatin1String("pane")).toBool(false);
    // Assigned only when the key is present, so a node without a check state stays distinct from
    // an unchecked one in the reply.
    if (object.contains(QLatin1String("checked"))) {
        node.checked = object.value(QLatin1String("checked")).toBool();
    }
    node.items = Texts(object.value(QLatin1String("items")));
    // Parts and children have the same format as the node itself, so both recurse through NodeOf.
    for (const QJsonValue& part : object.value(QLatin1String("parts")).toArray()) {
        node.parts.push_back(NodeOf(part.toObject()));
    }
    for (const QJsonValue& child : object.value(QLatin1String("children")).toArray()) {
        node.children.push_back(NodeOf(child.toObject()));
    }
    return node;
}

std::optional<QJsonObject> Parse(const std::string& line) {
    // Ask reports failure as an empty string, which becomes nullopt here, as does malformed JSON
    // or a top level that is not an object.
    if (line.empty()) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line));
    if (!document.isObject()) return std::nullopt;
    return document.object();
}

// Walks depth first: the node itself, then its parts, then its children. With first_only set, the
// check on entry makes the siblings still to be visited return at once after a hit.
void Collect(const ScreenNode& node, const std::function<bool(const ScreenNode&)>& match,
             std::vector<const ScreenNode*>* found, bool first_only) {
    if (first_only && !found->empty()) return;
    if (match(node)) {
        found->push_back(&node);
        if (first_only) return;
    }
    for (const ScreenNode& part : node.parts) Collect(part, match, found, first_only);
    for (const ScreenNode& child : node.children) Collect(child, match, found, first_only);
}

}  // namespace

// The result points into this tree, so it must not outlive the tree or a change to its node
// vectors.
const ScreenNode* ScreenNode::Find(const std::function<bool(const ScreenNode&)>& match) const {
    std::vector<const ScreenNode*> found;
    Collect(*this, match, &found, true);
    return found.empty() ? nullptr : found.front();
}

// Descendants of a matching node are searched too, so the result can hold both a node and nodes
// inside it.
std::vector<const ScreenNode*> ScreenNode::FindAll(
    const std::function<bool(const ScreenNode&)>& match) const {
    std::vector<const ScreenNode*> found;
    Collect(*this, match, &found, false);
    return found;
}

// Needs the exact title; when several windows share it, the first in reply order wins. The pointer
// refers into windows.
const ScreenWindow* ScreenState::Window(const std::string& title) const {
    for (const ScreenWindow& window : windows) {
        if (window.title == title) return &window;
    }
    return nullptr;
}

const ScreenWindow* ScreenState::ActiveWindow() const {
    for (const ScreenWindow& window : windows) {
        if (window.active) return &window;
    }
    return nullptr;
}

ScreenProbe::~ScreenProbe() { Disconnect(); }

bool ScreenProbe::Connect(const std::string& socket_path) {
    Disconnect();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating null must fit as well, hence >= rather than >: a 108-byte sun_path takes at
    // most 107 characters.
    if (socket_path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return false;
    }
    // Stored only once connected, so socket_ >= 0 always means a usable connection was made.
    socket_ = fd;
    return true;
}

void ScreenProbe::Disconnect() {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
    // Bytes left from the old connection would otherwise be taken as the reply to the first
    // request on the next one.
    pending_.clear();
}

// Replies carry no request number and are matched by order alone, so each call must consume
// exactly one line before the next request goes out.
std::string ScreenProbe::Ask(const std::string& request) {
    if (socket_ < 0) return std::string();
    const std::string line = request + "\n";
    size_t sent = 0;
    while (sent < line.size()) {
        // A stream socket may accept only part of the line, so the loop continues from sent.
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE that would end the
        // process.
        const ssize_t n = send(socket_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Disconnect();
            return std::string();
        }
        sent += static_cast<size_t>(n);
    }
    for (;;) {
        // Buffered bytes are checked before waiting. If pending_ holds "ab\ncd", this returns "ab"
        // and keeps "cd" as the start of the next line.
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string reply = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return reply;
        }
        pollfd wait{socket_, POLLIN, 0};
        // The timeout starts anew on each pass, so it limits the silence between two pieces of a
        // reply, not the whole reply.
        const int ready = poll(&wait, 1, kAnswerTimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            // After a timeout the connection has to go: a late reply would be read as the answer
            // to the next request.
            Disconnect();
            return std::string();
        }
        char buffer[65536];
        const ssize_t n = recv(socket_, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR) continue;
        // 0 means the peer closed the connection; an unfinished line in pending_ is discarded with
        // it.
        if (n <= 0) {
            Disconnect();
            return std::string();
        }
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

std::optional<ScreenState> ScreenProbe::Screen() {
    const std::optional<QJsonObject> reply = Parse(Ask("screen"));
    if (!reply) return std::nullopt;
    ScreenState state;
    state.waiting = reply->value(QLatin1String("waiting")).toBool();
    state.keyboard_ready = reply->value(QLatin1String("keyboard_ready")).toBool();
    state.kept_input = reply->value(QLatin1String("kept_input")).toInteger();
    for (const QJsonValue& value : reply->value(QLatin1String("windows")).toArray()) {
        const QJsonObject object = value.toObject();
        ScreenWindow window;
        window.title = Text(object, "title");
        window.active = object.value(QLatin1String("active")).toBool();
        window.modal = object.value(QLatin1String("modal")).toBool();
        window.placed = object.value(QLatin1String("placed")).toBool();
        window.frame = RectOf(object.value(QLatin1String("frame")).toObject());
        window.font = Text(object, "font");
        // The root node is read from the same JSON object as the window, so its rectangle comes
        // from that object's own x, y, w and h, while the frame comes from a nested object.
        window.root = NodeOf(object);
        state.windows.push_back(std::move(window));
    }
    return state;
}

std::optional<ProbeCounters> ScreenProbe::Counters() {
    const std::optional<QJsonObject> reply = Parse(Ask("counters"));
    if (!reply) return std::nullopt;
    ProbeCounters counters;
    counters.paints = reply->value(QLatin1String("paints")).toInteger();
    counters.idle_updates = reply->value(QLatin1String("idle_updates")).toInteger();
    counters.clicks = reply->value(QLatin1String("clicks")).toInteger();
    const QJsonObject painted = reply->value(QLatin1String("painted")).toObject();
    // The keys here are data rather than fixed field names, so they are copied as they come into
    // the map.
    for (auto it = painted.begin(); it != painted.end(); ++it) {
        counters.painted[it.key().toStdString()] = it.value().toInteger();
    }
    return counters;
}

std::optional<std::vector<StaleCommandState>> ScreenProbe::StaleCommands() {
    const std::optional<QJsonObject> reply = Parse(Ask("stale-commands"));
    if (!reply) return std::nullopt;
    std::vector<StaleCommandState> stale;
    // An empty or absent list gives an empty vector; nullopt is kept for a failed exchange.
    for (const QJsonValue& value : reply->value(QLatin1String("stale")).toArray()) {
        const QJsonObject object = value.toObject();
        StaleCommandState command;
        command.bar = Text(object, "bar");
        command.target = Text(object, "target");
        command.window = Text(object, "window");
        command.id = object.value(QLatin1String("id")).toInt();
        command.shown = object.value(QLatin1String("shown")).toBool();
        command.handler = object.value(QLatin1String("handler")).toBool();
        stale.push_back(command);
    }
    return stale;
}

}  // namespace platform

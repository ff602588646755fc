// Another program's selection, taken as X11 clients take one from another
// (the ICCCM's conversion, large ones in increments), over a connection of
// the editor's own: events that Qt's connection reads would never reach it.

#include "editor/control/ForeignClipboard.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <poll.h>
#include <vector>
#include <xcb/xcb.h>

#include "editor/control/PastedTextDecoder.h"

// For DisplayString alone, after Qt's headers, whose names Xlib's macros
// (None, Bool, Status) would clash with.
#include <X11/Xlib.h>

namespace hexquill {

namespace {

using Encoding = PastedTextDecoder::Encoding;

// How long an answer of the other program may take, as Qt's clipboard
// waits for each.
constexpr auto kAnswerTimeout = std::chrono::seconds(5);
// The most of a property one request takes, so that no reply is large.
constexpr std::uint32_t kPartWords = (std::uint32_t{256} << 10) / 4;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The atoms a paste names, in the order of kAtomNames.
enum class Atom { Selection, Targets, Incr, Property, Utf8PlainText, Utf8String, String, Text, PlainText, Count };

// The selection's name comes from the paste.
constexpr std::array<const char*, static_cast<std::size_t>(Atom::Count)> kAtomNames = {
    nullptr, "TARGETS", "INCR", "HEXQUILL_PASTE", "text/plain;charset=utf-8", "UTF8_STRING", "STRING", "TEXT",
    "text/plain"};

// What the text of a target is, as Qt's clipboard reads it: a '\0' that
// ends plain text is dropped, one that ends text/plain;charset=utf-8 kept.
struct TextTarget {
    Atom atom;
    Encoding encoding;
    bool dropLastNul;
};

constexpr TextTarget kUtf8PlainText{Atom::Utf8PlainText, Encoding::Utf8, false};
// The targets that QMimeData counts as text/plain, in the order that Qt's
// clipboard takes the first one offered.
constexpr TextTarget kPlainTexts[] = {
    {Atom::Utf8String, Encoding::Utf8, true},
    {Atom::String, Encoding::Latin1, true},
    {Atom::Text, Encoding::Latin1, true},
    {Atom::PlainText, Encoding::Utf8, true},
};

// One paste's requests to the holder of a selection, through a window of
// its own that receives what the holder sends.
class SelectionReader {
public:
    SelectionReader(const char* display, const char* selection);
    SelectionReader(const SelectionReader&) = delete;
    SelectionReader& operator=(const SelectionReader&) = delete;
    ~SelectionReader() { xcb_disconnect(connection_); }

    std::optional<QString> read();

private:
    xcb_atom_t atom(Atom atom) const { return atoms_[static_cast<std::size_t>(atom)]; }
    std::vector<xcb_atom_t> targets();
    std::optional<QString> text(const TextTarget& target);
    bool convert(xcb_atom_t target);
    std::optional<QString> readWhole(qsizetype bytes, const TextTarget& target);
    std::optional<QString> readIncrements(const TextTarget& target);
    bool readProperty(std::optional<PastedTextDecoder>& decoder);
    void startDecoder(std::optional<PastedTextDecoder>& decoder, qsizetype bytes, const TextTarget& target);
    Reply<xcb_get_property_reply_t> property(bool remove, std::uint32_t offsetWords, std::uint32_t words);
    Reply<xcb_generic_event_t> waitFor(const std::function<bool(const xcb_generic_event_t&)>& wanted);
    void throwWhenOutOfMemory() const;

    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_NONE;
    std::array<xcb_atom_t, static_cast<std::size_t>(Atom::Count)> atoms_{};
    bool outOfMemory_ = false;  // the text was given up: what comes is only taken away
};

SelectionReader::SelectionReader(const char* display, const char* selection)
    : connection_(xcb_connect(display, nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    std::array<xcb_intern_atom_cookie_t, static_cast<std::size_t>(Atom::Count)> cookies{};
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        const char* name = i == static_cast<std::size_t>(Atom::Selection) ? selection : kAtomNames[i];
        cookies[i] = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    }
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        if (!reply) return;
        atoms_[i] = reply->atom;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
}

// As QMimeData::text() asks Qt's clipboard: text/plain;charset=utf-8 when
// offered, else the first of the plain text targets offered.
std::optional<QString> SelectionReader::read() {
    if (window_ == XCB_NONE) return std::nullopt;
    const std::vector<xcb_atom_t> offered = targets();
    // Nothing held, or no answer: Qt's clipboard would find no text either.
    if (offered.empty()) return QString();
    const auto isOffered = [&offered, this](const TextTarget& target) {
        return std::find(offered.begin(), offered.end(), atom(target.atom)) != offered.end();
    };
    const bool utf8Offered = isOffered(kUtf8PlainText);
    if (utf8Offered) {
        if (std::optional<QString> utf8 = text(kUtf8PlainText)) return utf8;
    }
    const auto plain = std::find_if(std::begin(kPlainTexts), std::end(kPlainTexts), isOffered);
    if (plain != std::end(kPlainTexts)) return text(*plain).value_or(QString());
    if (utf8Offered) return QString();
    return std::nullopt;
}

std::vector<xcb_atom_t> SelectionReader::targets() {
    std::vector<xcb_atom_t> offered;
    if (!convert(atom(Atom::Targets))) return offered;
    for (std::uint32_t offset = 0;;) {
        const Reply<xcb_get_property_reply_t> part = property(true, offset, kPartWords);
        if (!part || part->format != 32) break;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(part.get()));
        const int count = xcb_get_property_value_length(part.get()) / 4;
        offered.insert(offered.end(), atoms, atoms + count);
        if (part->bytes_after == 0) break;
        offset += static_cast<std::uint32_t>(count);
    }
    return offered;
}

// The selection as `target`, nothing when the holder refused it or stopped
// answering.
std::optional<QString> SelectionReader::text(const TextTarget& target) {
    if (!convert(atom(target.atom))) return std::nullopt;
    const Reply<xcb_get_property_reply_t> head = property(false, 0, 0);
    if (!head) return std::nullopt;
    std::optional<QString> text =
        head->type == atom(Atom::Incr) ? readIncrements(target) : readWhole(head->bytes_after, target);
    if (outOfMemory_) throw std::bad_alloc();
    return text;
}

// Asks the holder to put the selection as `target` into the window's
// property; true once it has.
bool SelectionReader::convert(xcb_atom_t target) {
    const xcb_atom_t property = atom(Atom::Property);
    xcb_delete_property(connection_, window_, property);
    xcb_convert_selection(connection_, window_, atom(Atom::Selection), target, property, XCB_CURRENT_TIME);
    const Reply<xcb_generic_event_t> notify = waitFor([this](const xcb_generic_event_t& event) {
        return (event.response_type & 0x7F) == XCB_SELECTION_NOTIFY &&
               reinterpret_cast<const xcb_selection_notify_event_t&>(event).requestor == window_;
    });
    return notify && reinterpret_cast<const xcb_selection_notify_event_t*>(notify.get())->property != XCB_NONE;
}

std::optional<QString> SelectionReader::readWhole(qsizetype bytes, const TextTarget& target) {
    std::optional<PastedTextDecoder> decoder;
    startDecoder(decoder, bytes, target);
    if (!readProperty(decoder) || !decoder) return std::nullopt;
    return decoder->take();
}

// The property names the size of what comes, at least; then the holder
// puts each part into it once it has been taken away, and an empty one
// ends the transfer. It is always taken to its end, whatever the text
// does: a holder left waiting may answer nobody else.
std::optional<QString> SelectionReader::readIncrements(const TextTarget& target) {
    const Reply<xcb_get_property_reply_t> announced = property(true, 0, kPartWords);
    if (!announced) return std::nullopt;
    std::uint32_t bytes = 0;
    if (xcb_get_property_value_length(announced.get()) >= 4) {
        std::memcpy(&bytes, xcb_get_property_value(announced.get()), sizeof bytes);
    }
    std::optional<PastedTextDecoder> decoder;
    startDecoder(decoder, bytes, target);
    const xcb_atom_t name = atom(Atom::Property);
    for (;;) {
        const Reply<xcb_generic_event_t> added = waitFor([this, name](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            return notify.window == window_ && notify.atom == name && notify.state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!added) return std::nullopt;
        const Reply<xcb_get_property_reply_t> size = property(false, 0, 0);
        if (!size) return std::nullopt;
        if (size->bytes_after == 0) {
            xcb_delete_property(connection_, window_, name);
            xcb_flush(connection_);
            break;
        }
        if (!readProperty(decoder)) return std::nullopt;
    }
    if (!decoder) return std::nullopt;
    return decoder->take();
}

// Takes the property away, read into `decoder` when there is one; true
// unless the connection broke.
bool SelectionReader::readProperty(std::optional<PastedTextDecoder>& decoder) {
    if (!decoder) {
        xcb_delete_property(connection_, window_, atom(Atom::Property));
        xcb_flush(connection_);
        return !xcb_connection_has_error(connection_);
    }
    for (std::uint32_t offset = 0;;) {
        // Taken away with the request that reads its end.
        const Reply<xcb_get_property_reply_t> part = property(true, offset, kPartWords);
        if (!part) return false;
        const int length = xcb_get_property_value_length(part.get());
        try {
            decoder->append(QByteArrayView(static_cast<const char*>(xcb_get_property_value(part.get())), length));
        } catch (const std::bad_alloc&) {
            decoder.reset();
            outOfMemory_ = true;
            if (part->bytes_after > 0) return readProperty(decoder);
        }
        if (part->bytes_after == 0) return true;
        offset += static_cast<std::uint32_t>(length) / 4;
    }
}

void SelectionReader::startDecoder(std::optional<PastedTextDecoder>& decoder, qsizetype bytes,
                                   const TextTarget& target) {
    try {
        decoder.emplace(target.encoding, bytes, target.dropLastNul);
    } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
    }
}

Reply<xcb_get_property_reply_t> SelectionReader::property(bool remove, std::uint32_t offsetWords,
                                                         std::uint32_t words) {
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection_, remove ? 1 : 0, window_,
                                                              atom(Atom::Property), XCB_GET_PROPERTY_TYPE_ANY,
                                                              offsetWords, words);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
    if (!reply) throwWhenOutOfMemory();
    return reply;
}

// The events of the connection up to the one `wanted`, or nothing when it
// does not come in time.
Reply<xcb_generic_event_t> SelectionReader::waitFor(const std::function<bool(const xcb_generic_event_t&)>& wanted) {
    xcb_flush(connection_);
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            Reply<xcb_generic_event_t> owned(event);
            if (wanted(*owned)) return owned;
        }
        if (xcb_connection_has_error(connection_)) {
            throwWhenOutOfMemory();
            return nullptr;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return nullptr;
        pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(left.count()));
    }
}

// The library closes the connection when it cannot get the memory for
// what the server sends.
void SelectionReader::throwWhenOutOfMemory() const {
    if (xcb_connection_has_error(connection_) == XCB_CONN_CLOSED_MEM_INSUFFICIENT) throw std::bad_alloc();
}

}  // namespace

std::optional<QString> ReadForeignClipboardText(QClipboard::Mode mode) {
    if (QGuiApplication::platformName() != QLatin1StringView("xcb")) return std::nullopt;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard()) return std::nullopt;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) return std::nullopt;
    SelectionReader reader(DisplayString(x11->display()), mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD");
    return reader.read();
}

}  // namespace hexquill

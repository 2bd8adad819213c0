// The stream-level reading that both readers of the record format share: the header, the top-level record
// loop up to MessageEnd, libraries, little-endian numbers, LengthPrefixedStrings, counts, primitive type
// bytes, null runs and the nesting depth of inline records, each checked against the bytes left. The
// record-graph reader and the save reader build on it and word their faults their own way: the derived
// reader supplies Fail and the reasons (below), so the checks live here once and each keeps its messages.
#pragma once

#include "framework/saving/nrbf/Enumerations.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace quorvel::Saving::Nrbf {

// The class records (ClassWithId and the four that declare a class).
constexpr bool IsClassRecord(std::uint8_t wire) {
    return wire >= static_cast<std::uint8_t>(RecordType::ClassWithId) &&
           wire <= static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes);
}

// The records that define an object (and may stand at the top level or inline in a slot).
constexpr bool IsObjectRecord(std::uint8_t wire) {
    switch (static_cast<RecordType>(wire)) {
    case RecordType::BinaryObjectString:
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
        return true;
    default:
        return IsClassRecord(wire);
    }
}

// Derived (the reader) provides, all reachable from this base (a friend declaration will do):
//   [[noreturn]] void Fail(const std::string& reason, std::size_t at) const;
//   std::string RecordName(std::uint8_t wire) const;           // "ClassWithId", or a description of junk
//   static std::string EmptyReason();                           // no bytes at all
//   static std::string NotAStreamReason(const std::string& found);  // first record is not the header
//   static std::string NoMessageEndReason();
//   static std::string TopLevelReason(const std::string& record);   // a record that cannot stand there
//   static std::string TrailingReason(std::size_t count);          // bytes after MessageEnd
//   static std::string TruncatedReason(std::string_view what, std::size_t needed, std::size_t left);
//   static std::string LengthTruncatedReason(std::string_view what); // inside a string's length prefix
//   static std::string LengthRangeReason(std::string_view what);     // a length prefix over five bytes
//   static std::string StringPastEndReason(std::string_view what, std::uint32_t length, std::size_t left);
//   static std::string NestingReason(std::size_t maxDepth);
//   static std::string NullRunReason(std::int64_t run);               // a null run of less than one
//   static std::string NullOverrunReason(std::int64_t run, std::size_t left);
template <class Derived> class StreamCursor {
protected:
    StreamCursor(std::span<const std::uint8_t> bytes, std::size_t maxDepth)
        : bytes_(bytes), maxDepth_(maxDepth) {}

    // Counts inline records: more than maxDepth open at once is a fault.
    class DepthGuard {
    public:
        DepthGuard(StreamCursor& cursor, std::size_t at) : cursor_(cursor) {
            if (++cursor_.depth_ > cursor_.maxDepth_)
                cursor_.Self().Fail(Derived::NestingReason(cursor_.maxDepth_), at);
        }
        ~DepthGuard() { --cursor_.depth_; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        StreamCursor& cursor_;
    };

    // ---- the stream ----

    // Header, then every top-level record up to MessageEnd (libraries here, object records to
    // `readObject`, called at their first byte); nothing may follow. The root id the header names.
    template <class ReadObject> std::int32_t ReadStream(ReadObject&& readObject) {
        const std::int32_t rootId = ReadHeader();
        for (;;) {
            const std::size_t at = pos_;
            if (Remaining() == 0)
                Self().Fail(Derived::NoMessageEndReason(), at);
            const std::uint8_t wire = bytes_[pos_];
            if (wire == static_cast<std::uint8_t>(RecordType::MessageEnd)) {
                ++pos_;
                break;
            }
            if (wire == static_cast<std::uint8_t>(RecordType::BinaryLibrary))
                ReadLibrary();
            else if (IsObjectRecord(wire))
                readObject();
            else if (wire == static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
                Self().Fail("a second SerializedStreamHeader", at);
            else if (wire <= 17)
                Self().Fail(Derived::TopLevelReason(Self().RecordName(wire)), at);
            else
                Self().Fail(Self().RecordName(wire), at);
        }
        if (Remaining() != 0)
            Self().Fail(Derived::TrailingReason(Remaining()), pos_);
        return rootId;
    }

    std::int32_t ReadHeader() {
        if (bytes_.empty())
            Self().Fail(Derived::EmptyReason(), 0);
        if (bytes_[0] != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            Self().Fail(Derived::NotAStreamReason(Self().RecordName(bytes_[0])), 0);
        ++pos_;
        const std::int32_t rootId = I32("the SerializedStreamHeader");
        I32("the SerializedStreamHeader"); // header id: only remoting headers use it
        const std::size_t versionAt = pos_;
        const std::int32_t major = I32("the SerializedStreamHeader");
        const std::int32_t minor = I32("the SerializedStreamHeader");
        if (major != 1 || minor != 0)
            Self().Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor),
                        versionAt);
        return rootId;
    }

    // ---- libraries ----

    void ReadLibrary() {
        const std::size_t at = pos_++;
        const std::int32_t id = I32("a BinaryLibrary");
        const std::string_view name = StringView("a library name");
        if (name.empty())
            Self().Fail("BinaryLibrary " + std::to_string(id) + " has an empty name", at);
        if (!libraries_.emplace(id, name).second)
            Self().Fail("library id " + std::to_string(id) + " is declared twice", at);
    }

    // A BinaryLibrary may stand before any record, in any slot.
    void SkipLibraries() {
        while (Remaining() > 0 && bytes_[pos_] == static_cast<std::uint8_t>(RecordType::BinaryLibrary))
            ReadLibrary();
    }

    // The name of a declared library (a view of the input).
    std::string_view Library(std::int32_t id, std::size_t at) const {
        const auto found = libraries_.find(id);
        if (found == libraries_.end())
            Self().Fail("library id " + std::to_string(id) + " is used before any BinaryLibrary declares it",
                        at);
        return found->second;
    }

    // ---- bytes ----

    std::size_t Remaining() const { return bytes_.size() - pos_; }

    void Need(std::size_t count, std::string_view what) const {
        if (Remaining() < count) [[unlikely]]
            Truncated(count, what);
    }

    [[noreturn, gnu::noinline, gnu::cold]] void Truncated(std::size_t count, std::string_view what) const {
        Self().Fail(Derived::TruncatedReason(what, count, Remaining()), pos_);
    }

    // A little-endian number (integers, and reals bit for bit).
    template <class T> T Little(std::string_view what) {
        static_assert(std::is_arithmetic_v<T>);
        Need(sizeof(T), what);
        T value;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, bytes_.data() + pos_, sizeof value);
        } else {
            using U = std::conditional_t<
                sizeof(T) == 1, std::uint8_t,
                std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                   std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
            U bits = 0;
            for (std::size_t i = 0; i < sizeof(T); ++i)
                bits |= static_cast<U>(bytes_[pos_ + i]) << (8 * i);
            value = std::bit_cast<T>(bits);
        }
        pos_ += sizeof(T);
        return value;
    }

    std::uint8_t U8(std::string_view what) {
        Need(1, what);
        return bytes_[pos_++];
    }
    std::int32_t I32(std::string_view what) { return Little<std::int32_t>(what); }

    std::uint8_t Peek(std::string_view what) const {
        Need(1, what);
        return bytes_[pos_];
    }

    // A count that must not be negative.
    std::int32_t Count(std::string_view what) {
        const std::size_t at = pos_;
        const std::int32_t value = I32(what);
        if (value < 0)
            Self().Fail(std::string(what) + " is negative (" + std::to_string(value) + ")", at);
        return value;
    }

    // A LengthPrefixedString (7-bit groups, low first, at most five bytes), as a view of the input: offset
    // and length.
    std::pair<std::uint32_t, std::uint32_t> StringBytes(std::string_view what) {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            if (Remaining() == 0)
                Self().Fail(Derived::LengthTruncatedReason(what), pos_);
            const std::uint8_t byte = bytes_[pos_++];
            if (i == 4 && byte > 0x07)
                Self().Fail(Derived::LengthRangeReason(what), at);
            length |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0)
                break;
        }
        if (length > Remaining())
            Self().Fail(Derived::StringPastEndReason(what, length, Remaining()), at);
        const auto offset = static_cast<std::uint32_t>(pos_);
        pos_ += length;
        return {offset, length};
    }

    std::string_view Text(std::uint32_t offset, std::uint32_t length) const {
        return {reinterpret_cast<const char*>(bytes_.data() + offset), length};
    }

    std::string_view StringView(std::string_view what) {
        const auto [offset, length] = StringBytes(what);
        return Text(offset, length);
    }

    // A PrimitiveType byte that names a value type (not Null or String).
    PrimitiveType ReadValuePrimitiveType(std::string_view what) {
        const std::size_t at = pos_;
        const std::uint8_t wire = U8(what);
        if (!IsValuePrimitive(wire))
            Self().Fail(std::string(what) + " is " + ToString(static_cast<PrimitiveType>(wire)) +
                            ", not a primitive value type",
                        at);
        return static_cast<PrimitiveType>(wire);
    }

    // At an ObjectNull, ObjectNullMultiple256 or ObjectNullMultiple record among the elements of an array
    // with `left` elements to go: the number of elements it stands for (1 to `left`).
    std::size_t ReadNullRun(std::size_t left) {
        const std::size_t at = pos_;
        const std::uint8_t wire = bytes_[pos_++];
        std::int64_t run = 1;
        if (wire == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256))
            run = U8("a null run");
        else if (wire == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple))
            run = I32("a null run");
        if (run < 1)
            Self().Fail(Derived::NullRunReason(run), at);
        if (static_cast<std::uint64_t>(run) > left)
            Self().Fail(Derived::NullOverrunReason(run, left), at);
        return static_cast<std::size_t>(run);
    }

    static bool IsNullRunRecord(std::uint8_t wire) {
        return wire == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256) ||
               wire == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple);
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }

    std::size_t depth_ = 0;
    const std::size_t maxDepth_;
    std::unordered_map<std::int32_t, std::string_view> libraries_;
};

} // namespace quorvel::Saving::Nrbf

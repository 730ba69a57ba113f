#pragma once

// The binary form of numbers and records, described in docs/kernel.md.

#include "gryph/model/Record.h"

#include <any>
#include <string_view>

namespace Gryph {

/// Tells damage from intact bytes. It is no defence against forgery.
std::uint64_t Checksum(std::string_view bytes);

/// Writes a stream: a signature, the version, values and a checksum.
class Encoder {
public:
    explicit Encoder(std::string_view signature);

    void Number(std::uint64_t value);
    /// As their distances from `base`, which are small for related objects.
    void Ids(std::span<const ObjectID> ids, ObjectID base);
    /// A record, or none, without its id.
    void OptionalRecord(const Record* record);
    /// The whole stream.
    std::string Finish();

private:
    template <class T>
    void Value(const T& value);
    template <class T>
    void Array(const SharedArray<T>& array);

    std::string bytes;
    /// An array that several records share is written once.
    std::map<const void*, std::uint64_t> arrays;
};

/// Reads what an `Encoder` wrote. Throws `Error` on anything else, and allocates no more than the bytes can fill.
class Decoder {
public:
    Decoder(std::string_view signature, std::string_view stream);

    std::uint64_t Number();
    /// The length of a list whose items take at least `itemSize` bytes each.
    std::size_t Count(std::size_t itemSize = 1);
    IdList Ids(ObjectID base);
    RecordPtr OptionalRecord(ObjectID id);
    void RequireEnd() const;

private:
    std::string_view Take(std::size_t size);
    template <class T>
    void Value(T& value);
    template <class T>
    void Array(SharedArray<T>& array);
    template <class... Data>
    void DataOfType(Record& record, const std::variant<Data...>*);

    std::string_view rest;
    std::vector<std::any> arrays;
};

} // namespace Gryph

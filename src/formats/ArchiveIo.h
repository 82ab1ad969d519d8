// SPDX-License-Identifier: MIT
#pragma once
// Internal to the formats module: one `Io(archive, field, nVersion)` per stored type, so that a
// record's field order is written once (a template over BinaryReader / BinaryWriter) and reading
// and writing cannot drift apart.  Numbers keep their widths; texts are archive strings; fixed
// arrays go element by element; records with their own Serialize are nested.
#include "formats/BinaryReader.h"
#include "formats/BinaryWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace sorvane::archive {

template <class Ar> inline constexpr bool kReading = std::is_same_v<Ar, BinaryReader>;

inline void Io(BinaryReader& r, std::uint16_t& v, int) {
    v = r.ReadUInt16();
}
inline void Io(BinaryWriter& w, std::uint16_t v, int) {
    w.Write(v);
}
inline void Io(BinaryReader& r, std::int16_t& v, int) {
    v = r.ReadInt16();
}
inline void Io(BinaryWriter& w, std::int16_t v, int) {
    w.Write(v);
}
inline void Io(BinaryReader& r, std::uint32_t& v, int) {
    v = r.ReadUInt32();
}
inline void Io(BinaryWriter& w, std::uint32_t v, int) {
    w.Write(v);
}
inline void Io(BinaryReader& r, std::int32_t& v, int) {
    v = r.ReadInt32();
}
inline void Io(BinaryWriter& w, std::int32_t v, int) {
    w.Write(v);
}
inline void Io(BinaryReader& r, double& v, int) {
    v = r.ReadDouble();
}
inline void Io(BinaryWriter& w, double v, int) {
    w.Write(v);
}
inline void Io(BinaryReader& r, std::string& v, int) {
    v = r.ReadString();
}
inline void Io(BinaryWriter& w, const std::string& v, int) {
    w.WriteString(v);
}

template <class T>
auto Io(BinaryReader& r, T& rec, int nVersion) -> decltype(rec.Serialize(r, nVersion)) {
    rec.Serialize(r, nVersion);
}
template <class T>
auto Io(BinaryWriter& w, const T& rec, int nVersion) -> decltype(rec.Serialize(w, nVersion)) {
    rec.Serialize(w, nVersion);
}

template <class T, std::size_t N> void Io(BinaryReader& r, std::array<T, N>& a, int nVersion) {
    for (T& x : a) {
        Io(r, x, nVersion);
    }
}
template <class T, std::size_t N>
void Io(BinaryWriter& w, const std::array<T, N>& a, int nVersion) {
    for (const T& x : a) {
        Io(w, x, nVersion);
    }
}

} // namespace sorvane::archive

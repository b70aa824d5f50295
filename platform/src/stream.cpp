// Little-endian typed reads and writes shared by every stream. Short reads and writes become
// exceptions here so the readers of outside files can catch one thing.
#include "platform/platform.h"

#include <cstring>

namespace {
// Builds typed values on top of a stream's own Read and Write. Integers and float bits pass
// through ReadLittle and WriteLittle, which handle one byte at a time, lowest first, so the host's
// byte order has no effect. Those two rely on ReadBytes and WriteBytes to throw on a short count;
// ReadCString calls Read itself and throws the same read exception.
uint32_t ReadLittle(TStream& stream, size_t bytes) {
    uint8_t buffer[4] = {};
    stream.ReadBytes(buffer, bytes);
    uint32_t value = 0;
    // The bytes 0x34, 0x12 become 0x34 | 0x12 << 8 = 0x1234.
    for (size_t i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(buffer[i]) << (8 * i);
    return value;
}

void WriteLittle(TStream& stream, uint32_t value, size_t bytes) {
    uint8_t buffer[4];
    for (size_t i = 0; i < bytes; ++i) buffer[i] = static_cast<uint8_t>(value >> (8 * i));
    stream.WriteBytes(buffer, bytes);
}
}  // namespace

int TStream::ReadByte() { return static_cast<int>(ReadLittle(*this, 1)); }

// The sign is not extended: the bytes FF FF read as 65535, not -1.
int TStream::ReadShort() { return static_cast<int>(ReadLittle(*this, 2)); }

int32_t TStream::ReadInt() { return static_cast<int32_t>(ReadLittle(*this, 4)); }

float TStream::ReadFloat() {
    const uint32_t bits = ReadLittle(*this, 4);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void TStream::ReadBytes(void* buf, size_t count) {
    if (count == 0) return;
    if (Read(buf, count) != count) throw TStreamReadException("unexpected end of stream");
}

std::string TStream::ReadCString() {
    std::string text;
    char c;
    for (;;) {
        if (Read(&c, 1) != 1) throw TStreamReadException("unterminated string at end of stream");
        // The terminator is consumed but not stored, so the next read starts right after it.
        if (c == '\0') return text;
        text.push_back(c);
    }
}

void TStream::WriteByte(int v) { WriteLittle(*this, static_cast<uint32_t>(v), 1); }

// Only the low 16 bits are written: 65537 is stored as 1.
void TStream::WriteShort(int v) { WriteLittle(*this, static_cast<uint32_t>(v), 2); }

void TStream::WriteInt(int32_t v) { WriteLittle(*this, static_cast<uint32_t>(v), 4); }

void TStream::WriteFloat(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteLittle(*this, bits, 4);
}

void TStream::WriteBytes(const void* buf, size_t count) {
    if (count == 0) return;
    if (Write(buf, count) != count) throw TStreamWriteException("write failed");
}

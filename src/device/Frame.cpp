/*
 * Builds and checks meter protocol frames. Build lays out the 24-byte header with 16-bit fields
 * little-endian and fixed bytes 10..21, then appends the data and a checksum over all bytes before
 * it. ParseHeader and CheckChecksum read the same layout back, and MajorityVote merges repeated
 * copies of one reply byte by byte.
 */
#include "Frame.h"

#include "common/LittleEndian.h"

namespace frame {
namespace {

// Bytes 10..21 of every header; byte 20 is the frame kind.
constexpr std::uint8_t kConstantBytes[12] = {0x08, 0x00, 0x01, 0x01, 0x00, 0x00,
                                             0x00, 0x01, 0x01, 0x01, 0x01, 0x00};

} // namespace

// Each byte is XORed in, the result rotated right by one, and 0x1E XORed in when the bit rotated
// out was 1; the end is XORed with 0xEB. Example: empty input gives 0xEB; the single byte 0x01
// gives 0x80, then 0x9E, then 0x75.
std::uint8_t Checksum(const std::uint8_t* bytes, std::size_t count)
{
    std::uint8_t x = 0;
    for (std::size_t i = 0; i < count; ++i) {
        x ^= bytes[i];
        const bool carry = x & 1;
        x = std::uint8_t((x >> 1) | (carry ? 0x80 : 0));
        if (carry)
            x ^= 0x1E;
    }
    return x ^ 0xEB;
}

std::uint8_t Checksum(QByteArrayView bytes)
{
    return Checksum(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size()));
}

QByteArray Build(const Header& header, QByteArrayView data)
{
    // Bytes 0..3 are never set and stay zero.
    QByteArray out(kHeaderSize, '\0');
    le::PutU16(out, kLengthOffset, header.length);
    out[kCommandOffset] = char(header.command);
    out[kSubCommandOffset] = char(header.subCommand);
    le::PutU16(out, kAddressOffset, header.address);
    for (int i = 0; i < 12; ++i)
        out[10 + i] = char(kConstantBytes[i]);
    // Written after the constant bytes, because byte 20 lies inside them and the kind must win.
    out[kFrameKindOffset] = char(header.kind);
    le::PutU16(out, kStatusOffset, header.status);
    out.append(data.data(), data.size());
    // The checksum covers the header and data already in out, and is appended last.
    out.append(char(Checksum(out)));
    return out;
}

QByteArray BuildRequest(std::uint8_t command, std::uint8_t subCommand, std::uint16_t address,
                        std::uint8_t kind, QByteArrayView data)
{
    Header h;
    h.length = std::uint16_t(data.size());
    h.command = command;
    h.subCommand = subCommand;
    h.address = address;
    h.kind = kind;
    return Build(h, data);
}

bool ParseHeader(QByteArrayView bytes, Header* header)
{
    if (bytes.size() < kHeaderSize || !header)
        return false;
    header->length = le::U16(bytes, kLengthOffset);
    header->command = std::uint8_t(bytes[kCommandOffset]);
    header->subCommand = std::uint8_t(bytes[kSubCommandOffset]);
    header->address = le::U16(bytes, kAddressOffset);
    header->kind = std::uint8_t(bytes[kFrameKindOffset]);
    header->status = le::U16(bytes, kStatusOffset);
    return true;
}

ChecksumState CheckChecksum(QByteArrayView bytes)
{
    Header header;
    if (!ParseHeader(bytes, &header))
        return ChecksumState::Missing;
    const qsizetype body = kHeaderSize + header.length;
    // The checksum byte sits at index body, so the bytes must reach past it; any bytes after it
    // are ignored.
    if (bytes.size() <= body)
        return ChecksumState::Missing;
    return Checksum(bytes.first(body)) == std::uint8_t(bytes[body]) ? ChecksumState::Match : ChecksumState::Mismatch;
}

std::optional<QByteArray> MajorityVote(const QList<QByteArray>& copies)
{
    if (copies.size() < 2)
        return std::nullopt;
    const qsizetype size = copies.first().size();
    for (const QByteArray& c : copies) {
        if (c.size() != size)
            return std::nullopt;
    }
    QByteArray voted(size, '\0');
    for (qsizetype i = 0; i < size; ++i) {
        int counts[256] = {};
        int best = -1;
        for (const QByteArray& c : copies) {
            const int value = std::uint8_t(c[i]);
            // At most one value can pass half the copies. Example: three copies holding 0x10,
            // 0x10, 0x20 give 0x10 (2·2 > 3); two copies that differ give no value (2·1 is not
            // above 2).
            if (2 * ++counts[value] > copies.size())
                best = value;
        }
        if (best < 0)
            return std::nullopt;
        voted[i] = char(best);
    }
    return voted;
}

} // namespace frame

#include "SetpointBlocks.h"

#include "common/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace setpoints {

namespace {

// Little-endian access to a block.
std::uint8_t U8(QByteArrayView b, int offset) { return std::uint8_t(b[offset]); }
std::uint16_t U16(QByteArrayView b, int offset) { return le::U16(b, offset); }
std::int16_t I16(QByteArrayView b, int offset) { return std::int16_t(U16(b, offset)); }
std::uint32_t U32(QByteArrayView b, int offset) { return le::U32(b, offset); }
void PutU8(QByteArray& b, int offset, std::uint32_t value) { b[offset] = char(value & 0xFF); }
// The low 16 bits of wider values, as the meter takes them.
void PutU16(QByteArray& b, int offset, std::uint32_t value) { le::PutU16(b, offset, std::uint16_t(value & 0xFFFF)); }
void PutU32(QByteArray& b, int offset, std::uint32_t value) { le::PutU32(b, offset, value); }

// Truncation and rounding that stay defined for any double a file may carry: NaN gives 0,
// values beyond 64 bits saturate before the low bits are taken.
std::int64_t TruncateToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(value);
}
std::int64_t RoundHalfAwayFromZero(double value)
{
    if (std::isnan(value) || std::fabs(value) >= 9.2e18)
        return TruncateToInt64(value);
    return std::llround(value);
}

// How a field travels. Put writes a value at an offset of a zeroed block; Get reads it back
// into the field (and may leave the field as it is). A codec that derives from another
// writes as that one does and reads its own way.

// One byte: the value's low 8 bits out, 0..255 in.
struct Byte {
    template <class T>
    static void Put(QByteArray& b, int offset, const T& value) { PutU8(b, offset, std::uint32_t(value)); }
    template <class T>
    static void Get(QByteArrayView b, int offset, T& value) { value = T(U8(b, offset)); }
};

// One byte read sign-extended.
struct SignedByte : Byte {
    template <class T>
    static void Get(QByteArrayView b, int offset, T& value) { value = T(std::int8_t(U8(b, offset))); }
};

// One byte that reads as 1 (true) whenever it is not zero.
struct Flag : Byte {
    template <class T>
    static void Get(QByteArrayView b, int offset, T& value) { value = T(U8(b, offset) != 0 ? 1 : 0); }
};

// The meter keeps "change by hand" flags where the model keeps "change automatically".
struct InvertedFlag {
    template <class T>
    static void Put(QByteArray& b, int offset, const T& value) { PutU8(b, offset, value == 0 ? 1 : 0); }
    template <class T>
    static void Get(QByteArrayView b, int offset, T& value) { value = T(U8(b, offset) == 0 ? 1 : 0); }
};

// Two bytes, signed or not as the field is.
struct Word {
    template <class T>
    static void Put(QByteArray& b, int offset, const T& value) { PutU16(b, offset, std::uint16_t(value)); }
    template <class T>
    static void Get(QByteArrayView b, int offset, T& value) { value = T(U16(b, offset)); }
};

// Volts as u32 millivolts.
struct Millivolts {
    static void Put(QByteArray& b, int offset, double volts) { PutU32(b, offset, VoltageToMillivolts(volts)); }
    static void Get(QByteArrayView b, int offset, double& volts) { volts = VoltageFromMillivolts(U32(b, offset)); }
};

// Percent as i16 hundredths.
struct Hundredths {
    static void Put(QByteArray& b, int offset, double percent) { PutU16(b, offset, PercentToHundredths(percent)); }
    static void Get(QByteArrayView b, int offset, double& percent) { percent = PercentFromHundredths(I16(b, offset)); }
};

// Percent as u16 hundredths: the flicker limits are never negative.
struct UnsignedHundredths : Hundredths {
    static void Get(QByteArrayView b, int offset, double& percent) { percent = PercentFromHundredths(U16(b, offset)); }
};

struct RvcThreshold {
    static void Put(QByteArray& b, int offset, float percent) { PutU8(b, offset, RvcThresholdToByte(percent)); }
    static void Get(QByteArrayView b, int offset, float& percent) { percent = RvcThresholdFromByte(U8(b, offset)); }
};

struct RvcHysteresis {
    static void Put(QByteArray& b, int offset, float percent) { PutU8(b, offset, RvcHysteresisToByte(percent)); }
    static void Get(QByteArrayView b, int offset, float& percent) { percent = RvcHysteresisFromByte(U8(b, offset)); }
};

// The averaging period in seconds: f_avg_period 0 is 10 s, 1 is 20 s; any other period
// leaves the field as it is.
struct AveragingSeconds {
    static void Put(QByteArray& b, int offset, quint16 period) { PutU16(b, offset, period == 0 ? 10 : 20); }
    static void Get(QByteArrayView b, int offset, quint16& period)
    {
        const std::uint16_t seconds = U16(b, offset);
        if (seconds == 10)
            period = 0;
        else if (seconds == 20)
            period = 1;
    }
};

// The meter counts years from 2000 in one byte: a year outside 2000..2255 is sent as the
// nearest one it can hold rather than as an unrelated year.
struct YearSince2000 {
    static void Put(QByteArray& b, int offset, int year) { PutU8(b, offset, std::uint32_t(std::clamp(year - 2000, 0, 255))); }
    static void Get(QByteArrayView b, int offset, qint32& year) { year = U8(b, offset) + 2000; }
};

// The two walkers of a layout: one writes the fields into a zeroed block, one reads them
// back. A layout is a function template over the walker and the model's constness.
class BlockWriter {
public:
    explicit BlockWriter(int length) : m_bytes(length, '\0') {}
    template <class Codec, class T>
    void operator()(int offset, const T& value, Codec) { Codec::Put(m_bytes, offset, value); }
    QByteArray Take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

class BlockReader {
public:
    explicit BlockReader(QByteArrayView bytes) : m_bytes(bytes) {}
    template <class Codec, class T>
    void operator()(int offset, T& value, Codec) { Codec::Get(m_bytes, offset, value); }

private:
    QByteArrayView m_bytes;
};

template <class Walker, class Table>
void WalkTable(Walker& w, int offset, Table& table)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        w(offset + 2 * int(i), table[i], Word{});
}

// Block order of the eight deviation limits (ii_max_up, ii_normal_up, ii_max_down,
// ii_normal_down, i_max_up, i_normal_up, i_max_down, i_normal_down) as order of each set;
// the two sets keep i_normal_up and ii_normal_down in swapped order.
constexpr int kPhaseSlots[8] = {0, 4, 2, 5, 1, 6, 3, 7};
constexpr int kLineSlots[8] = {0, 4, 2, 6, 1, 5, 3, 7};

template <class Walker, class Set>
void WalkLimitSet(Walker& w, int base, auto& nominal, Set& set, const int* order)
{
    w(base, nominal, Millivolts{});
    for (int i = 0; i < 8; ++i) {
        w(base + 4 + 2 * i, set.dev[order[i]][VoltageLimitSet::steady], Hundredths{});
        w(base + 26 + 2 * i, set.dev[order[i]][VoltageLimitSet::signal], Hundredths{});
        w(base + 42 + 2 * i, set.dev[order[i]][VoltageLimitSet::plusminus], Hundredths{});
    }
    w(base + 20, set.dip_level, Hundredths{});
    w(base + 22, set.swell_level, Hundredths{});
    w(base + 24, set.interruption_level, Hundredths{});
}

// A block and its layout: walk(walker, model) visits every field, a BlockWriter over a const
// ConfigModel or a BlockReader over a ConfigModel.
template <class Walk>
struct Layout {
    const blocks::DeviceBlock& block;
    Walk walk;
};

constexpr Layout kTimeLayout{blocks::kSetpointTime, [](auto& w, auto& m) {
    for (int i = 0; i < kLoadPeriodBoundaries; ++i) {
        w(2 * i, m.load_period_minute[i], Byte{});
        w(2 * i + 1, m.load_period_hour[i], Byte{});
    }
    w(16, m.winter_day, Byte{});
    w(17, m.winter_month, Byte{});
    w(18, m.summer_day, Byte{});
    w(19, m.summer_month, Byte{});
    w(20, m.week_start_day, Byte{});
    w(21, m.day_start_hour, Byte{});
    w(22, m.time_zone, Byte{});
    w(23, m.summer_auto, InvertedFlag{});
    w(24, m.winter_auto, InvertedFlag{});
    w(25, m.dst_mode, Byte{});
    w(26, m.calc_opt_a, Byte{});
    w(27, m.calc_opt_b, Byte{});
}};

constexpr Layout kVoltageLayout{blocks::kSetpointVoltage, [](auto& w, auto& m) {
    WalkLimitSet(w, 0, m.u_nom_phase, m.phase_limits, kPhaseSlots);
    WalkLimitSet(w, 58, m.u_nom_line, m.line_limits, kLineSlots);
    w(116, m.pst_normal, UnsignedHundredths{});
    w(118, m.pst_max, UnsignedHundredths{});
    w(120, m.plt_normal, UnsignedHundredths{});
    w(122, m.plt_max, UnsignedHundredths{});
    w(124, m.wiring_scheme, Flag{});
    w(125, m.input_type, Byte{});
    w(126, m.ratio_index, Byte{});
    w(127, m.reference_nominal, Flag{});
}};

constexpr Layout kFrequencyLayout{blocks::kSetpointFrequency, [](auto& w, auto& m) {
    w(0, m.f_nom, Word{});
    w(2, m.df_max_up, Word{});
    w(4, m.df_normal_up, Word{});
    w(6, m.df_normal_down, Word{});
    w(8, m.df_max_down, Word{});
}};

constexpr Layout kUnbalanceLayout{blocks::kSetpointUnbalance, [](auto& w, auto& m) {
    w(0, m.k0u_max, Word{});
    w(2, m.k0u_normal, Word{});
    w(4, m.k2u_max, Word{});
    w(6, m.k2u_normal, Word{});
}};

constexpr Layout kHarmonicsLayout{blocks::kSetpointHarmonics, [](auto& w, auto& m) {
    w(0, m.ku_max, Word{});
    WalkTable(w, 2, m.harm_max);
    w(100, m.ku_normal, Word{});
    WalkTable(w, 102, m.harm_normal);
}};

constexpr Layout kInterharmonicsLayout{blocks::kSetpointInterharmonics, [](auto& w, auto& m) {
    WalkTable(w, 0, m.iharm_max);
    WalkTable(w, 98, m.iharm_normal);
}};

constexpr Layout kCalculationLayout{blocks::kSetpointCalculation, [](auto& w, auto& m) {
    w(0, m.calc_flags, Word{});
    for (int i = 0; i < kCalcChoiceCount; ++i)
        w(2 + i, m.calc_choice[i], Byte{});
}};

constexpr Layout kAveragingLayout{blocks::kSetpointAveraging, [](auto& w, auto& m) {
    w(0, m.f_avg_period, AveragingSeconds{});
}};

// Each correction is also written alone, as a one-byte block.
constexpr Layout kCorrectionLayout{blocks::kClockCorrection, [](auto& w, auto& m) {
    w(blocks::kAutoCorrectionOffset, m.auto_correction_s, SignedByte{});
    w(blocks::kSoftCorrectionOffset, m.soft_correction_s, SignedByte{});
}};

constexpr Layout kInterfacesLayout{blocks::kInterfaces, [](auto& w, auto& m) {
    w(0, m.rs232_mode_ext, Byte{});
    w(1, m.rs232_mode, Byte{});
    w(2, m.rs232_baud, Byte{});
    w(3, m.modem_rings, Byte{});
    w(4, m.sys_byte4, Byte{});
    w(5, m.rs485_mode, Byte{});
    w(6, m.rs485_baud, Byte{});
}};

constexpr Layout kRvcLayout{blocks::kRapidVoltageChange, [](auto& w, auto& m) {
    w(0, m.rvc_threshold_phase, RvcThreshold{});
    w(1, m.rvc_threshold_line, RvcThreshold{});
    w(2, m.rvc_hysteresis_phase, RvcHysteresis{});
    w(3, m.rvc_hysteresis_line, RvcHysteresis{});
}};

// The date and time of the clock block, and the whole of the block that sets the clock.
template <class Walker, class Int>
void WalkClockTime(Walker& w, Int& day, Int& month, Int& year, Int& hour, Int& minute, Int& second)
{
    w(0, day, Byte{});
    w(1, month, Byte{});
    w(2, year, YearSince2000{});
    w(3, hour, Byte{});
    w(4, minute, Byte{});
    w(5, second, Byte{});
}

QByteArray Encode(const auto& layout, const ConfigModel& m)
{
    BlockWriter w(layout.block.length);
    layout.walk(w, m);
    return w.Take();
}

void Decode(const auto& layout, QByteArrayView b, ConfigModel& m)
{
    BlockReader r(b);
    layout.walk(r, m);
}

template <const auto& layout>
SetpointCodec CodecFor()
{
    return {&layout.block, [](const ConfigModel& m) { return Encode(layout, m); },
            [](QByteArrayView b, ConfigModel& m) { Decode(layout, b, m); }};
}

} // namespace

double VoltageFromMillivolts(std::uint32_t millivolts)
{
    return double(float(millivolts) / 1000.0f);
}

std::uint32_t VoltageToMillivolts(double volts)
{
    // A voltage read from the meter went through single precision (381051 mV reads as
    // 381.050994...); truncating it would write back one millivolt less on every read and
    // write. A value within single precision of a whole millivolt is that millivolt; any
    // other value is truncated toward zero.
    const double millivolts = volts * 1000.0;
    if (std::isfinite(millivolts)) {
        const double nearest = std::round(millivolts);
        if (std::fabs(millivolts - nearest) <= std::fabs(nearest) * std::ldexp(1.0, -23))
            return std::uint32_t(std::uint64_t(TruncateToInt64(nearest)));
    }
    return std::uint32_t(std::uint64_t(TruncateToInt64(millivolts)));
}

double PercentFromHundredths(int hundredths)
{
    return double(float(hundredths) / 100.0f);
}

std::uint16_t PercentToHundredths(double percent)
{
    return std::uint16_t(std::uint64_t(RoundHalfAwayFromZero(percent * 100.0)) & 0xFFFF);
}

float RvcThresholdFromByte(std::uint8_t value) { return float(value) / 10.0f; }

std::uint8_t RvcThresholdToByte(float percent)
{
    const float scaled = percent * 10.0f;
    if (std::isnan(scaled) || std::fabs(scaled) >= 9.2e18f)
        return std::uint8_t(std::uint64_t(TruncateToInt64(scaled)) & 0xFF);
    return std::uint8_t(std::uint64_t(std::llroundf(scaled)) & 0xFF);
}

float RvcHysteresisFromByte(std::uint8_t value) { return float(value); }

std::uint8_t RvcHysteresisToByte(float percent)
{
    return std::uint8_t(std::uint64_t(TruncateToInt64(percent)) & 0xFF);
}

QByteArray EncodeTimeBlock(const ConfigModel& m) { return Encode(kTimeLayout, m); }
void DecodeTimeBlock(QByteArrayView b, ConfigModel& m) { Decode(kTimeLayout, b, m); }
QByteArray EncodeVoltageBlock(const ConfigModel& m) { return Encode(kVoltageLayout, m); }
void DecodeVoltageBlock(QByteArrayView b, ConfigModel& m) { Decode(kVoltageLayout, b, m); }
QByteArray EncodeFrequencyBlock(const ConfigModel& m) { return Encode(kFrequencyLayout, m); }
void DecodeFrequencyBlock(QByteArrayView b, ConfigModel& m) { Decode(kFrequencyLayout, b, m); }
QByteArray EncodeUnbalanceBlock(const ConfigModel& m) { return Encode(kUnbalanceLayout, m); }
void DecodeUnbalanceBlock(QByteArrayView b, ConfigModel& m) { Decode(kUnbalanceLayout, b, m); }
QByteArray EncodeHarmonicsBlock(const ConfigModel& m) { return Encode(kHarmonicsLayout, m); }
void DecodeHarmonicsBlock(QByteArrayView b, ConfigModel& m) { Decode(kHarmonicsLayout, b, m); }
QByteArray EncodeInterharmonicsBlock(const ConfigModel& m) { return Encode(kInterharmonicsLayout, m); }
void DecodeInterharmonicsBlock(QByteArrayView b, ConfigModel& m) { Decode(kInterharmonicsLayout, b, m); }
QByteArray EncodeCalculationBlock(const ConfigModel& m) { return Encode(kCalculationLayout, m); }
void DecodeCalculationBlock(QByteArrayView b, ConfigModel& m) { Decode(kCalculationLayout, b, m); }
QByteArray EncodeAveragingBlock(const ConfigModel& m) { return Encode(kAveragingLayout, m); }
void DecodeAveragingBlock(QByteArrayView b, ConfigModel& m) { Decode(kAveragingLayout, b, m); }
QByteArray EncodeCorrectionBlock(const ConfigModel& m) { return Encode(kCorrectionLayout, m); }
void DecodeCorrectionBlock(QByteArrayView b, ConfigModel& m) { Decode(kCorrectionLayout, b, m); }
QByteArray EncodeInterfacesBlock(const ConfigModel& m) { return Encode(kInterfacesLayout, m); }
void DecodeInterfacesBlock(QByteArrayView b, ConfigModel& m) { Decode(kInterfacesLayout, b, m); }
QByteArray EncodeRvcBlock(const ConfigModel& m) { return Encode(kRvcLayout, m); }
void DecodeRvcBlock(QByteArrayView b, ConfigModel& m) { Decode(kRvcLayout, b, m); }

QByteArray EncodeAutoCorrectionBlock(const ConfigModel& m)
{
    return EncodeCorrectionBlock(m).sliced(blocks::kAutoCorrectionOffset, blocks::kAutoCorrection.length);
}

QByteArray EncodeSoftCorrectionBlock(const ConfigModel& m)
{
    return EncodeCorrectionBlock(m).sliced(blocks::kSoftCorrectionOffset, blocks::kSoftCorrection.length);
}

int DeviceModeFromByte(std::uint8_t modeByte)
{
    switch (modeByte) {
    case kModeStop: return kDeviceModeStop;
    case kModeRunning: return kDeviceModeStart;
    case kModeReset: return kDeviceModeReset;
    case kModeCalibration: return 3;
    case kModeVerification: return 4;
    default: return -1;
    }
}

std::uint8_t ModeCodeFor(int deviceMode)
{
    switch (deviceMode) {
    case kDeviceModeStart: return kModeRunning;
    case kDeviceModeReset: return kModeReset;
    case 4: return kModeVerification;
    // Stop, calibration (the program never starts a calibration) and any value a file
    // may carry beyond the list: stop, the one mode that changes nothing in the meter.
    default: return kModeStop;
    }
}

void DecodeClockBlock(QByteArrayView b, ConfigModel& m, bool withMode)
{
    BlockReader r(b);
    WalkClockTime(r, m.set_day, m.set_month, m.set_year, m.set_hour, m.set_minute, m.set_second);
    if (withMode) {
        const int mode = DeviceModeFromByte(U8(b, kClockModeOffset));
        if (mode >= 0)
            m.device_mode = mode;
    }
}

QByteArray EncodeClockSetBlock(int year, int month, int day, int hour, int minute, int second)
{
    BlockWriter w(blocks::kClockSet.length);
    WalkClockTime(w, day, month, year, hour, minute, second);
    return w.Take();
}

QByteArray EncodeClockSetBlock(const ConfigModel& m)
{
    return EncodeClockSetBlock(m.set_year, m.set_month, m.set_day, m.set_hour, m.set_minute, m.set_second);
}

QByteArray EncodeClockSetBlock(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime c = t.time();
    return EncodeClockSetBlock(d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second());
}

void ApplyRvcDefaults(ConfigModel& m)
{
    m.rvc_threshold_phase = 2.0f;
    m.rvc_hysteresis_phase = 50.0f;
    m.rvc_threshold_line = 2.0f;
    m.rvc_hysteresis_line = 50.0f;
}

QByteArray EncodeAddressBlock(std::uint16_t address)
{
    BlockWriter w(blocks::kNetworkAddress.length);
    w(0, address, Word{});
    return w.Take();
}

QList<SetpointCodec> SetpointCodecs()
{
    return {
        CodecFor<kTimeLayout>(),
        CodecFor<kVoltageLayout>(),
        CodecFor<kFrequencyLayout>(),
        CodecFor<kUnbalanceLayout>(),
        CodecFor<kHarmonicsLayout>(),
        CodecFor<kInterharmonicsLayout>(),
        CodecFor<kCalculationLayout>(),
        CodecFor<kAveragingLayout>(),
        CodecFor<kCorrectionLayout>(),
        {&blocks::kAutoCorrection, EncodeAutoCorrectionBlock, nullptr},
        {&blocks::kSoftCorrection, EncodeSoftCorrectionBlock, nullptr},
        CodecFor<kInterfacesLayout>(),
        CodecFor<kRvcLayout>(),
    };
}

const SetpointCodec* CodecOf(const blocks::DeviceBlock& block)
{
    static const QList<SetpointCodec> codecs = SetpointCodecs();
    for (const SetpointCodec& c : codecs) {
        if (c.block == &block)
            return &c;
    }
    return nullptr;
}

void KeepSetpointsAsTheMeterDoes(ConfigModel& model)
{
    for (const SetpointCodec& codec : SetpointCodecs()) {
        if (codec.encode && codec.decode && codec.block->IsRead() && codec.block->IsWritten())
            codec.decode(codec.encode(model), model);
    }
}

} // namespace setpoints

#pragma once
// The meter's setpoint blocks: one pair of pure functions per block between the model's
// fields and the block's bytes (little-endian), with the meter's units and roundings. Each
// block's layout is written once and walked in both directions.
// Decoders take at least the block's length in bytes; encoders return exactly it.
#include "device/DeviceBlocks.h"
#include "model/ConfigModel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>

#include <cstdint>

namespace setpoints {

// The lengths the tests and callers name; every block's facts are in the catalogue.
constexpr int kVoltageBlockSize = blocks::kSetpointVoltage.length;
constexpr int kClockBlockSize = blocks::kClock.length;
// The operating-mode byte within the clock block.
constexpr int kClockModeOffset = 18;

// Operating-mode bytes of the clock block.
constexpr std::uint8_t kModeStop = 0;
constexpr std::uint8_t kModeRunning = 1;
constexpr std::uint8_t kModeReset = 2;
constexpr std::uint8_t kModeCalibration = 4;
constexpr std::uint8_t kModeVerification = 5;

// device_mode values of the model.
constexpr int kDeviceModeStart = 0;
constexpr int kDeviceModeStop = 1;
constexpr int kDeviceModeReset = 2;

// The meter's unit conversions.
double VoltageFromMillivolts(std::uint32_t millivolts);   // single-precision quotient
std::uint32_t VoltageToMillivolts(double volts);          // truncated toward zero
double PercentFromHundredths(int hundredths);             // single-precision quotient
std::uint16_t PercentToHundredths(double percent);        // halves away from zero, low 16 bits
float RvcThresholdFromByte(std::uint8_t value);
std::uint8_t RvcThresholdToByte(float percent);           // single precision, halves away from zero
float RvcHysteresisFromByte(std::uint8_t value);
std::uint8_t RvcHysteresisToByte(float percent);          // truncated toward zero

QByteArray EncodeTimeBlock(const ConfigModel& model);
void DecodeTimeBlock(QByteArrayView block, ConfigModel& model);

QByteArray EncodeVoltageBlock(const ConfigModel& model);
void DecodeVoltageBlock(QByteArrayView block, ConfigModel& model);

QByteArray EncodeFrequencyBlock(const ConfigModel& model);
void DecodeFrequencyBlock(QByteArrayView block, ConfigModel& model);

QByteArray EncodeUnbalanceBlock(const ConfigModel& model);
void DecodeUnbalanceBlock(QByteArrayView block, ConfigModel& model);

QByteArray EncodeHarmonicsBlock(const ConfigModel& model);
void DecodeHarmonicsBlock(QByteArrayView block, ConfigModel& model);

QByteArray EncodeInterharmonicsBlock(const ConfigModel& model);
void DecodeInterharmonicsBlock(QByteArrayView block, ConfigModel& model);

// calc_flags and calc_choice; calc_spare is not part of the block.
QByteArray EncodeCalculationBlock(const ConfigModel& model);
void DecodeCalculationBlock(QByteArrayView block, ConfigModel& model);

// 10 s or 20 s; any other period leaves f_avg_period as it is.
QByteArray EncodeAveragingBlock(const ConfigModel& model);
void DecodeAveragingBlock(QByteArrayView block, ConfigModel& model);

// The clock date and time into set_*; the mode byte into device_mode when withMode.
void DecodeClockBlock(QByteArrayView block, ConfigModel& model, bool withMode = true);
// day, month, year - 2000, hour, minute, second.
QByteArray EncodeClockSetBlock(int year, int month, int day, int hour, int minute, int second);
QByteArray EncodeClockSetBlock(const ConfigModel& model);
QByteArray EncodeClockSetBlock(const QDateTime& localTime);

// Mode byte of the clock block <-> device_mode; nullopt-like -1 for a byte with no mode.
int DeviceModeFromByte(std::uint8_t modeByte);
// The code 0x0A/0x83 carries for a device_mode.
std::uint8_t ModeCodeFor(int deviceMode);

// The two clock corrections: read as one block, written as one block each.
QByteArray EncodeCorrectionBlock(const ConfigModel& model);
void DecodeCorrectionBlock(QByteArrayView block, ConfigModel& model);
QByteArray EncodeAutoCorrectionBlock(const ConfigModel& model);
QByteArray EncodeSoftCorrectionBlock(const ConfigModel& model);

QByteArray EncodeInterfacesBlock(const ConfigModel& model);
void DecodeInterfacesBlock(QByteArrayView block, ConfigModel& model);

QByteArray EncodeRvcBlock(const ConfigModel& model);
void DecodeRvcBlock(QByteArrayView block, ConfigModel& model);
// What a meter without the rapid-voltage-change block gives.
void ApplyRvcDefaults(ConfigModel& model);

QByteArray EncodeAddressBlock(std::uint16_t address);

// A setpoint block of the catalogue with its encoder and decoder; null where the block only
// goes one way.
struct SetpointCodec {
    const blocks::DeviceBlock* block;
    QByteArray (*encode)(const ConfigModel&);
    void (*decode)(QByteArrayView, ConfigModel&);
};
// Every setpoint block the model encodes or decodes whole (the clock block, the operating
// mode and the address aside: they have functions of their own above).
QList<SetpointCodec> SetpointCodecs();
// The codec of one of them; null for any other block.
const SetpointCodec* CodecOf(const blocks::DeviceBlock& block);

// The setpoints as the meter keeps them once the model was written to it and read back:
// every block that goes both ways passes through its encoding and back (a voltage typed as
// 381.051 comes back as the meter's 381051 mV in single precision).
void KeepSetpointsAsTheMeterDoes(ConfigModel& model);

} // namespace setpoints

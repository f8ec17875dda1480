#pragma once

// What every fuzz target shares: the libFuzzer entry points, a check that
// ends the run when a property does not hold (so the fuzzer keeps the input
// and its replay fails), and a small reader over the input bytes.

#include "grid/regional.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace tessaly::fuzz {

[[noreturn]] inline void failed(const char *file, int line, const char *condition, const QString &detail)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n%s\n", file, line, condition,
                 detail.toUtf8().constData());
    std::abort();
}

// The input taken apart front to back; past its end every read gives zeros.
class InputReader {
public:
    InputReader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    double rawDouble()
    {
        unsigned char bytes[sizeof(double)] = {};
        for (unsigned char &b : bytes)
            b = byte();
        double value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    bool atEnd() const { return m_at >= m_size; }
    QByteArray rest()
    {
        const QByteArray bytes(reinterpret_cast<const char *>(m_data + m_at), qsizetype(m_size - m_at));
        m_at = m_size;
        return bytes;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Regional settings with a comma as decimal separator and a point between
// digit groups.
inline const RegionalSettings &commaDecimal()
{
    static const RegionalSettings rs = [] {
        RegionalSettings r;
        r.decimalSeparator = QStringLiteral(",");
        r.thousandSeparator = QStringLiteral(".");
        r.currencySymbol = QStringLiteral("\u20ac");
        r.positiveCurrencyPattern = QStringLiteral("# \u00a4");
        r.negativeCurrencyPattern = QStringLiteral("-# \u00a4");
        return r;
    }();
    return rs;
}

// The application object of a target, made once and never destroyed: it
// outlives every object of the runs, and Qt's own objects go before it at
// exit. A graphical one draws offscreen unless told otherwise.
template <typename Application>
void startApplication(int *argc, char ***argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static Application *app = new Application(*argc, *argv);
    Q_UNUSED(app);
}

} // namespace tessaly::fuzz

#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::tessaly::fuzz::failed(__FILE__, __LINE__, #condition, (detail));                                         \
    } while (false)

#pragma once

#include "grid/loangrid.h"
#include "grid/regional.h"

#include <QString>

#include <functional>

namespace tessaly {

// The four values the window keeps from one run to the next, in the
// [LastValues] section of the settings file beside the program.
class LastValuesFile {
public:
    // inform shows a message to the user.
    LastValuesFile(QString path, const RegionalSettings &regional, std::function<void(const QString &)> inform);

    const QString &path() const { return m_path; }

    // Reads the four values into the state, in the file's order. False when
    // the window is to keep the values it shows: the file is there but cannot
    // be read (said at once; the file is then left alone at the end as well)
    // or a value does not convert (reported as any error without a handler).
    bool read(CalcState &state);
    // Writes the state's four values into the file, the rest of it as it was.
    // Says so when that fails; the program still ends.
    void write(const CalcState &state);
    // The same write with no message, where none can be shown any more (the
    // display is gone); true when the file holds the values.
    bool writeSilently(const CalcState &state);

private:
    enum class WriteResult { Written, Unreadable, Unwritable };
    WriteResult store(const CalcState &state);
    double parseStoredNumber(const QString &text) const;

    QString m_path;
    const RegionalSettings &m_regional;
    std::function<void(const QString &)> m_inform;
    bool m_unreadable = false; // reported at start; not reported again at close
};

} // namespace tessaly

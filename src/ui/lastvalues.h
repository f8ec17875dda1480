#pragma once

#include "grid/loangrid.h"
#include "grid/regional.h"

#include <QString>

#include <functional>

namespace tessaly {

// Where the last values live: beside the program where its folder can be
// written (a portable copy), else in the user's configuration folder, which
// takes the values of a file beside the program the first time.
struct SettingsPlace {
    QString path;       // the file read and written
    QString firstValues; // read instead while path is not there yet; may be empty
    bool createFolder = false; // path's folder is made when it is missing
};
// programFolder and configFolder end without a separator; configFolder is
// the user's ($XDG_CONFIG_HOME, ~/.config by default).
SettingsPlace settingsPlace(const QString &programFolder, const QString &configFolder);
// The same for the running program and user.
SettingsPlace settingsPlaceOfProgram();

// The four values the window keeps from one run to the next, in the
// [LastValues] section of the settings file.
class LastValuesFile {
public:
    // inform shows a message to the user.
    LastValuesFile(SettingsPlace place, const RegionalSettings &regional, std::function<void(const QString &)> inform);

    const QString &path() const { return m_place.path; }

    // Reads the four values into the state, in the file's order. A value
    // reads with "." or "," as its decimal separator in every locale; one
    // that still does not read keeps its built-in value (the message names
    // the file and the key). False when the file is there but cannot be read
    // (said at once): the window keeps the values it shows.
    bool read(CalcState &state);
    // Writes the state's four values into the file, the rest of it as it was.
    // Says so, naming the file, when the values were not kept; the program
    // still ends.
    void write(const CalcState &state);
    // The same write with no message, where none can be shown any more (the
    // display is gone).
    void writeSilently(const CalcState &state);

private:
    // The write, its failures said through inform.
    void store(const CalcState &state, const std::function<void(const QString &)> &inform);
    double parseStoredNumber(const QString &text) const;

    SettingsPlace m_place;
    const RegionalSettings &m_regional;
    std::function<void(const QString &)> m_inform;
};

} // namespace tessaly

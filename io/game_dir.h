#pragma once

#include <QString>

namespace quillmark {

// The Windows directory, where the game service keeps engagego.ini. Elsewhere the Wine prefix's
// drive_c/windows, since a Linux player runs the game under Wine.
QString windowsDirectory();

// The Wine prefix: $WINEPREFIX when set and not empty, otherwise ~/.wine; without a trailing
// separator. Empty on Windows.
QString winePrefix();

// The game service's settings file, engagego.ini in the Windows directory. Elsewhere than on
// Windows, a file whose name differs only in letter case is taken too.
QString settingsFile();

// A directory as the game service wrote it, made usable here. On Windows it stands as it is.
// Elsewhere "C:\Games\Magestorm" becomes "<prefix>/drive_c/Games/Magestorm", another drive
// letter goes through "<prefix>/dosdevices/d:", a leading backslash means drive C:, and
// backslashes become slashes. An empty text or a path that already starts with '/' is kept.
QString mapWindowsPath(const QString &path, const QString &prefix);

// The game directory from key STARTIN in section IMAGESTORM of the settings file (at most 49
// characters, blanks at both ends removed), mapped as above. Empty when the file, section or key
// is missing; nothing is checked on disk.
QString lookUpGameDirectory();

// The path of one of the game's sounds: the game directory, the Sounds folder and the sound's
// name (which carries its own leading backslash, "\empty.wav"), joined as they stand. The doubled
// separator is harmless; an empty game directory gives a path starting with "\Sounds\" (on Linux
// "/Sounds/", everything in slash form).
QString soundPath(const QString &gameDirectory, const QString &soundName);

// The file to open for a path built by soundPath (or any other file the game or its service
// wrote, such as engagego.ini). The game names its files in varying case
// ("CLERRUNE.wav" and "clerrune.wav" mean the same file on Windows), so elsewhere than on Windows
// a path that does not exist as written is looked up one part at a time without regard to case.
// Returns the path unchanged when it exists, when nothing matches, and always on Windows.
//
// Each name is looked for in a folder once, and the answer kept until the folder changes, so that
// a sound folder of many thousands of files does not stall every sound.
QString resolveSoundFile(const QString &path);

// The click sound, "\empty.wav" from the game's sound folder, as resolveSoundFile finds it: worked
// out once, when the game directory is known, rather than on every click.
QString clickSoundFile(const QString &gameDirectory);

// How many times resolveSoundFile has gone through a folder so far, for tests and measurements.
int soundFolderListings();

} // namespace quillmark

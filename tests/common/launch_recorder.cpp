// A stand-in for a program that a launch would start (Notepad, a browser), so that a test sees the
// launch without a window opening: it writes down how it was started and ends at once.
//
// Windows only. It appends one record to the file named by QUILLMARK_LAUNCH_RECORD, in UTF-8:
//   program <path of this program>
//   directory <its working directory>
//   command <its command line as it came>
//   arg <each argument after the program name, as the C runtime splits them>
//   end
// and does nothing when the variable is not set.

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::string utf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string out(static_cast<std::size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

} // namespace

int main()
{
    wchar_t recordFile[MAX_PATH * 4];
    const DWORD length = GetEnvironmentVariableW(L"QUILLMARK_LAUNCH_RECORD", recordFile,
                                                 sizeof recordFile / sizeof recordFile[0]);
    if (length == 0 || length >= sizeof recordFile / sizeof recordFile[0])
        return 0;

    wchar_t program[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, program, sizeof program / sizeof program[0]);
    wchar_t directory[MAX_PATH * 4] = {};
    GetCurrentDirectoryW(sizeof directory / sizeof directory[0], directory);
    const wchar_t *command = GetCommandLineW();

    std::string record = "program " + utf8(program) + "\ndirectory " + utf8(directory) +
                         "\ncommand " + utf8(command) + "\n";
    int argc = 0;
    if (wchar_t **argv = CommandLineToArgvW(command, &argc)) {
        for (int i = 1; i < argc; ++i)
            record += "arg " + utf8(argv[i]) + "\n";
        LocalFree(argv);
    }
    record += "end\n";

    // Several launches may write one after another; each record goes in whole, and a test may
    // read meanwhile (a record without its "end" line is not taken yet).
    for (int attempt = 0; attempt < 200; ++attempt) {
        const HANDLE file = CreateFileW(recordFile, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            Sleep(10);
            continue;
        }
        DWORD written = 0;
        WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
        CloseHandle(file);
        return 0;
    }
    return 1;
}

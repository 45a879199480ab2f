// What the window does outside itself: message boxes, opening a picture,
// and the program's end. Tests replace them so nothing blocks or ends the
// test process.
#pragma once

#include <QString>
#include <functional>

struct WindowHooks {
    // A modal warning box (no parent).
    std::function<void(const QString& title, const QString& text)> warning;
    // A modal Yes/No question, No the default; true for Yes.
    std::function<bool(const QString& title, const QString& text)> question;
    // View: the picture in the desktop's default program.
    std::function<void(const QString& path)> openFile;
    // A modal OK/Cancel question, Cancel the default; true for OK.
    std::function<bool(const QString& title, const QString& text)> confirm;
    // The program ends with this code: its event loop quits and main()'s
    // end follows (window, listener, log, then the statics).
    std::function<void(int code)> endProgram;
};

// The process's hooks, with the real behaviour until replaced.
WindowHooks& windowHooks();

// A minimal service frame: the program runs in the foreground (systemd
// keeps it as a service), the frame creates the application object, calls
// start(), runs the event loop and, once the loop has ended, calls stop()
// exactly once. Pause and resume requests reach pause() and resume() only
// when the service says it can be suspended.
#pragma once

#include <QString>

class QCoreApplication;

// The library is built with hidden symbols; the frame is its interface.
#define QTSERVICE_EXPORT __attribute__((visibility("default")))

class QTSERVICE_EXPORT QtServiceBase {
public:
    enum ServiceFlag { Default = 0x00, CanBeSuspended = 0x01, CannotBeStopped = 0x02, NeedsStopOnShutdown = 0x04 };

    QtServiceBase(int argc, char** argv, const QString& name);
    virtual ~QtServiceBase();
    QtServiceBase(const QtServiceBase&) = delete;
    QtServiceBase& operator=(const QtServiceBase&) = delete;

    QString serviceName() const { return name_; }
    QString serviceDescription() const { return description_; }
    void setServiceDescription(const QString& description) { description_ = description; }
    int serviceFlags() const { return flags_; }
    void setServiceFlags(int flags) { flags_ = flags; }

    // Creates the application, start(), the event loop, stop(); the loop's
    // result.
    int exec();

    // Requests from outside the event loop's own work. A pause or resume
    // of a service that cannot be suspended is refused (false).
    bool requestPause();
    bool requestResume();
    void requestCommand(int code) { processCommand(code); }

    static QtServiceBase* instance() { return instance_; }

protected:
    virtual void start() = 0;
    virtual void stop() {}
    virtual void pause() {}
    virtual void resume() {}
    virtual void processCommand(int) {}

    virtual void createApplication(int& argc, char** argv) = 0;
    virtual int executeApplication() = 0;

private:
    static QtServiceBase* instance_;
    int argc_;
    char** argv_;
    QString name_;
    QString description_;
    int flags_ = Default;
    bool stopped_ = false;
};

template <typename Application>
class QtService : public QtServiceBase {
public:
    QtService(int argc, char** argv, const QString& name) : QtServiceBase(argc, argv, name) {}
    ~QtService() override { delete app_; }

protected:
    Application* application() const { return app_; }
    void createApplication(int& argc, char** argv) override { app_ = new Application(argc, argv); }
    int executeApplication() override { return Application::exec(); }

private:
    Application* app_ = nullptr;
};

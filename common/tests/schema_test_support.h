// What the schema checks' tests share: a small schema, and the lookup probe
// (common/tests/schema_lookup_probe.cpp) in a folder of its own.
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace schematest {

// One root R with an optional integer attribute A.
inline constexpr const char* kSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
 <xs:element name="R">
  <xs:complexType>
   <xs:attribute name="A" type="xs:int" use="optional"/>
  </xs:complexType>
 </xs:element>
</xs:schema>
)";

// The lookup probe copied alone into a folder of its own (its RUNPATH is
// that folder), started with `arguments`; a test lays files beside it.
class ProbeCopy {
public:
    bool start(const QString& probeFile, const QStringList& arguments) {
        if (!dir_.isValid() || !QFile::copy(probeFile, besideIt("probe"))) return false;
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(besideIt("probe"), arguments);
        return process_.waitForStarted();
    }
    QString besideIt(const QString& name) const { return dir_.filePath(name); }
    // One check: its answer line ("valid []", ...), or empty when none came
    // within a minute.
    QString ask() {
        process_.write("check\n");
        process_.waitForBytesWritten();
        for (int i = 0; i < 600 && !process_.canReadLine(); ++i) process_.waitForReadyRead(100);
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    bool finish() {
        process_.closeWriteChannel();
        return process_.waitForFinished(30000);
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
};

}  // namespace schematest

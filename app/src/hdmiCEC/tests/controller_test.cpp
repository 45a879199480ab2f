// The controller's requests and the order of the signals each result makes.
#include <gtest/gtest.h>

#include <QStringList>

#include "HDMICECController.h"
#include "edid_blocks.h"
#include "log_test_support.h"

namespace {

using hdmicec::HDMICECController;
using cectest::block;

// Gives "[1,3]" for ports 1 and 3 and "[]" for an empty list, so an empty result still shows in
// the recorded line.
QString ports(const QList<int>& list) {
    QStringList s;
    for (int p : list) s << QString::number(p);
    return "[" + s.join(",") + "]";
}

// Every signal of the controller, as one line each, in emission order.
class Recorder {
public:
    // The lambdas run directly inside each emit, which makes the order of lines the order of
    // emission. The connections have no context object and last as long as the controller, so the
    // recorder must be alive for every signal it sends.
    explicit Recorder(HDMICECController& c) {
        using C = HDMICECController;
        // Four bytes are printed, not two, so the line also shows that the bytes after port and
        // argument are zero.
        QObject::connect(&c, &C::notifyInvokeWMICall, [this](g_wmi_args_t a, int f) {
            add(QString("invoke %1 {%2,%3,%4,%5}").arg(f).arg(a.arg[0]).arg(a.arg[1]).arg(a.arg[2]).arg(a.arg[3]));
        });
        QObject::connect(&c, &C::notifyNumberOfHDMIPorts, [this](int n) { add(QString("count %1").arg(n)); });
        QObject::connect(&c, &C::notifyHDMIPortsConnectedTODisplay, [this](QList<int> p) { add("connected " + ports(p)); });
        QObject::connect(&c, &C::notifyHDMICECSupported, [this](QList<int> p) { add("cec " + ports(p)); });
        // Byte 255 is the marker the test puts into a block, so the line names the block that was
        // passed on.
        QObject::connect(&c, &C::notifyWMICommandOutput,
                         [this](wmi_output_t d) { add(QString("raw %1").arg(d.out[255])); });
        QObject::connect(&c, &C::notifyDisplayEmulationSWCtrl,
                         [this](wmi_output_t d) { add(QString("swctrl %1").arg(d.out[1])); });
        QObject::connect(&c, &C::notifyWMICommandErrorOutput, [this](int s) { add(QString("status %1").arg(s)); });
        QObject::connect(&c, &C::notfyPhysicalAddressChanged, [this](QString a) { add("physical " + a); });
        QObject::connect(&c, &C::notifyLogicalAddressChanged, [this](int a) { add(QString("logical %1").arg(a)); });
        QObject::connect(&c, &C::notifyHpdInChanged, [this](int v) { add(QString("hpd in %1").arg(v)); });
        QObject::connect(&c, &C::notifyHpdOutChanged, [this](int v) { add(QString("hpd out %1").arg(v)); });
        QObject::connect(&c, &C::notifyDisplayDevicePowerStatusChanged,
                         [this](int v) { add(QString("power %1").arg(v)); });
        // Keeps the first line of the text, the product name; the serial and manufacturer lines
        // are left to the decoder tests.
        QObject::connect(&c, &C::notifyHumanReadableEDID, [this](QString t) { add("edid " + t.section('\n', 0, 0)); });
    }
    QStringList lines;

private:
    void add(const QString& line) { lines << line; }
};

// 300 is 0x12C, and its low byte 0x2C is 44; 0x1FF keeps 0xFF, which is 255. The last two calls
// take no arguments and must send port 1 and argument 0 with ids 204 and 505.
TEST(HdmiCecController, RequestsCarryPortAndArgumentAsLowBytes) {
    HDMICECController c;
    Recorder rec(c);
    LogCapture log;
    c.onInvokeWMICall(202, 300, 0x1FF);
    c.onInvokeWMICall(207, 2, 0);
    c.onGetDisplayHDMIProperties();
    c.getDisplayEmulationBySWCTRL();
    EXPECT_EQ(rec.lines, (QStringList{"invoke 202 {44,255,0,0}", "invoke 207 {2,0,0,0}", "invoke 204 {1,0,0,0}",
                                      "invoke 505 {1,0,0,0}"}));
    // Four requests but two lines: the fixed requests emit without logging.
    EXPECT_EQ(log.lines(), (QStringList{"WMI Method Invoked 202", "WMI Method Invoked 207"}));
}

// One recorder watches the whole run, so a missing, extra or swapped signal shifts the list and
// fails the comparison. Results are fed in by hand; the request at the start gets no answer of its
// own.
TEST(HdmiCecController, SignalsOfEachResultInOrderOnOneLog) {
    HDMICECController c;
    Recorder rec(c);
    LogCapture log;
    c.onGetDisplayHDMIProperties();
    // 204: 2 ports, displays on 1 and 3, CEC on 2; marker byte 255 tells raws apart.
    c.onWMIOutput(block({{0, 226}, {1, 2}, {2, 0x05}, {3, 0x02}, {255, 204}}), 204);
    // Bytes 8 and 9 give the manufacturer letters and byte 12 the serial 9. The name descriptor
    // starts at offset 54. Byte 0 stays 0, hence the later "status 0".
    wmi_output_t edid = block({{8, 0x04}, {9, 0x21}, {12, 9}, {255, 202}});
    cectest::descriptor(edid, 54, 0xFC, "DISPLAY\n");
    c.onWMIOutput(edid, 202);
    c.onWMIOutput(block({{1, 0x21}, {2, 0x00}, {3, 5}, {255, 201}}), 201);
    // High nibble 1 and low nibble 0 become "hpd in 1" and "hpd out 0".
    c.onWMIOutput(block({{1, 0x10}, {255, 203}}), 203);
    c.onWMIOutput(block({{0, 22}, {1, 1}, {255, 206}}), 206);
    // Byte 0 is set to 7 on purpose: this id must yield the raw block alone, with no "status 7"
    // line.
    c.onWMIOutput(block({{0, 7}, {255, 89}}), 601);
    // Each id gets its own status, 205 gives 5 and 209 gives 9, so every line can be traced to the
    // call that made it.
    for (int id : {205, 207, 208, 209}) c.onWMIOutput(block({{0, static_cast<unsigned char>(id - 200)}}), id);
    // Status 3 must come before the block here, the reverse of the ids that emit their raw block
    // first.
    c.onWMIOutput(block({{0, 3}, {1, 6}}), 505);
    c.onWMIOutput(block({{0, 1}}), 210);  // unknown ids are dropped
    c.onWMIOutput(block({{0, 1}}), 0);
    // Statuses 226 and 22 stand after fully decoded values, which shows that a nonzero status does
    // not stop the decoders.
    EXPECT_EQ(rec.lines, (QStringList{
                             "invoke 204 {1,0,0,0}",                                                    // request
                             "count 2", "cec [2]", "connected [1,3]", "raw 204", "status 226",                 // 204
                             "edid Product Name    : DISPLAY", "raw 202", "status 0",                      // 202
                             "raw 201", "physical 2.1.0.0", "logical 5", "status 0",                       // 201
                             "raw 203", "hpd in 1", "hpd out 0", "status 0",                               // 203
                             "raw 206", "power 1", "status 22",                                            // 206
                             "raw 89",                                                                     // 601
                             "status 5", "status 7", "status 8", "status 9",                               // 205..209
                             "status 3", "swctrl 6",                                                       // 505
                         }));
    // Statuses are no failure of the controller: only the EDID lines are logged.
    EXPECT_EQ(log.lines(), (QStringList{"Product Name : DISPLAY", "Serial Number : 9"}));
}

// The address must be the same on each call, and the parent must be null, since a parent would try
// to delete a static object.
TEST(HdmiCecController, OneInstanceForTheProcess) {
    EXPECT_EQ(HDMICECController::getInst(), HDMICECController::getInst());
    EXPECT_EQ(HDMICECController::getInst()->parent(), nullptr);
}

}  // namespace

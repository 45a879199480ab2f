#!/usr/bin/env python3
"""Writes the seed corpora of the Qt programs' fuzz harnesses
(service/fuzz/corpus/, app/fuzz/corpus/, wizard/fuzz/corpus/): the tests' well-formed datagrams
and files, then the same cut short, grown past their limits, with wrong
counts and sizes, invalid UTF-8 and deep nesting. Run from the source
folder; the files are kept in git, so run it only to change them."""
import os
import shutil
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def i32(*values):
    return b"".join(struct.pack("<i", v if v < 2**31 else v - 2**32) for v in values)


def u32(*values):
    return b"".join(struct.pack("<I", v) for v in values)


def field(text, size):
    return text[: size - 1].ljust(size, b"\0")


def write(folder, seeds):
    path = os.path.join(ROOT, folder)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    for name, data in seeds.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


KEY_A = b"0123456789abcdef0123456789abcdef"
KEY_B = b"fedcba9876543210fedcba9876543210"


def pair_record(self_key, partner, ip=0x0AC80002, status=1):
    return u32(ip) + i32(status) + field(partner, 33) + field(self_key, 33) + b"\0\0"


# --- loopback commands to the service: code, size, payload
def command(code, payload=b"", size=None):
    return i32(code, len(payload) if size is None else size) + payload


def settings_block(show, wdt, timeout, directory):
    return i32(show, wdt, timeout) + directory.ljust(512, b"\0")[:512]


adv = settings_block(1, 1, 60, b"/usr/lib/Brivanta/apps")
service_loopback = {
    "version": command(0x10000004),
    "advanced": command(0x30000002, adv),
    "advanced-bad-utf8-dir": command(0x30000002, settings_block(1, 1, 60, b"/opt/\xff\xfe\xc3(\x80\0")),
    "advanced-unterminated": command(0x30000002, settings_block(1, 1, 60, b"d" * 512)),
    "advanced-short": command(0x30000002, adv[:300]),
    "advanced-deep-dir": command(0x30000002, settings_block(0, 1, 5, b"/a" * 255)),
    "disable-watchdog": command(0x30000006, adv),
    "failover-on": command(0x30000005, i32(1)),
    "failover-3-bytes": command(0x30000005, b"\1\0\0"),
    "failover-8-bytes": command(0x30000005, i32(1, 1)),
    "device-list": command(0x40000001),
    "sender-list": command(0x40000002),
    "monitor-list": command(0x40000003),
    "wmi-call": command(0x50000001, i32(7, 1)),
    "wmi-call-4-bytes": command(0x50000001, i32(7)),
    "wmi-call-16-bytes": command(0x50000001, i32(7, 1, 2, 3)),
    "led-call": command(0x50000005, i32(2, 1, 3)),
    "led-call-long": command(0x50000005, i32(2, 1, 3, 4, 5)),
    "unknown-code": command(0x12345678, b"xyz"),
    "seven-bytes": i32(0x10000004) + b"\0\0\0",
    "empty": b"",
    "negative-size": command(0x40000001, b"", -1),
    "size-above-bytes": command(0x50000001, i32(203), 8),
    "size-below-bytes": command(0x50000001, i32(203, 1), 4),
    "one-past-largest": command(0x30000002, adv + b"x"),
    "oversized": command(0x30000002, b"\xff" * 65499),
}

# --- replies and notices to panelapp: code, status, size, payload
def reply(code, payload=b"", status=1, size=None):
    return i32(code, status, len(payload) if size is None else size) + payload


def kyb_entry(ip, key, texts, count=None):
    return (i32(ip, len(texts) if count is None else count) + field(key, 33)
            + b"".join(t.ljust(256, b"\0")[:256] for t in texts))


kyb_list = i32(2) + kyb_entry(0x0AC80001, KEY_A, [b"DEL-4242", b"SAM-7"]) + kyb_entry(0x0AC80002, KEY_B, [])
panelapp_loopback = {
    "version": reply(0x10000004, b"5.0.0.4"),
    "version-bad-utf8": reply(0x10000004, b"5.\xff\xfe.\xc3"),
    "advanced": reply(0x30000002, i32(1, 60, 1, 1)),
    "advanced-short": reply(0x30000002, i32(1, 60)),
    "device-list": reply(0x40000001, kyb_list),
    "device-list-count-high": reply(0x40000001, i32(1000) + kyb_list[4:]),
    "device-list-count-negative": reply(0x40000001, i32(-1) + kyb_list[4:]),
    "device-list-texts-high": reply(0x40000001, i32(1) + kyb_entry(1, KEY_A, [b"x"], count=0x7FFFFFFF)),
    "device-list-texts-negative": reply(0x40000001, i32(1) + kyb_entry(1, KEY_A, [b"x"], count=-5)),
    "device-list-truncated": reply(0x40000001, kyb_list[:300]),
    "device-list-key-unterminated": reply(0x40000001, i32(1) + i32(1, 0) + b"k" * 33),
    "device-list-bad-utf8": reply(0x40000001, i32(1) + kyb_entry(1, b"\xff" * 32, [b"\xc3\x28" * 128])),
    "device-list-3-bytes": reply(0x40000001, b"\1\0\0"),
    "sender-list": reply(0x40000002, i32(0x0AC80002, 0x0AC80003)),
    "sender-list-odd": reply(0x40000002, i32(0x0AC80002) + b"\1\2"),
    "monitor-list": reply(0x40000003, pair_record(KEY_B, KEY_A) + pair_record(KEY_A, KEY_B)),
    "monitor-list-partial": reply(0x40000003, pair_record(KEY_B, KEY_A) + b"\0" * 40),
    "monitor-list-unterminated": reply(0x40000003, b"A" * 76),
    "wmi-output": reply(0x50000001, i32(7) + b"\x11" * 256),
    "wmi-output-short": reply(0x50000001, i32(7) + b"\x11" * 10),
    "wmi-output-long": reply(0x50000005, i32(7) + b"\x11" * 400),
    "service-heartbeat-first": reply(0x50000002, i32(0)),
    "service-heartbeat": reply(0x50000002, i32(1)),
    "network-down": reply(0x50000003, i32(1)),
    "incorrect-connection": reply(0x50000004, i32(1)),
    "hdmi-port": reply(0x90000001, i32(2)),
    "hdmi-port-short": reply(0x90000001, b"\2"),
    "state-6": reply(0x90000006, i32(6)),
    "state-9": reply(0x90000006, i32(9)),
    "state-short": reply(0x90000006, b""),
    "config-state": reply(0x90000007, i32(3)),
    "compatibility": reply(0x90000008, i32(1)),
    "paired-info": reply(0x90000009, pair_record(KEY_A, KEY_B) + pair_record(KEY_B, KEY_A)),
    "paired-info-partial": reply(0x90000009, pair_record(KEY_A, KEY_B)[:50]),
    "unknown-code": reply(0x7777, b"abc"),
    "eleven-bytes": i32(0x10000004, 1) + b"\0\0\0",
    "negative-size": reply(0x40000001, b"", size=-4),
    "size-above-bytes": reply(0x40000001, i32(1), size=100),
    "size-below-bytes": reply(0x40000002, i32(1, 2, 3), size=4),
    "oversized": reply(0x40000001, i32(255) + kyb_entry(1, KEY_A, [b"x"] * 250)),
}


# --- WMI results for the HDMI-CEC decoders: method id, then the 256-byte block
def wmi_block(values=None, base=b""):
    block = bytearray(base.ljust(256, b"\0")[:256])
    for offset, value in (values or {}).items():
        block[offset] = value
    return bytes(block)


def wmi_result(method, block, code=0x50000001):
    return reply(code, i32(method) + block)


def display_descriptor(tag, text):
    return b"\0\0\0" + bytes([tag]) + b"\0" + text[:13].ljust(13, b" ")


def edid(name=b"DEL-4242\n", serial=b"SN0042\n", maker=(0x10, 0xAC), number=(0x2A, 0, 0, 0)):
    head = b"\0\xff\xff\xff\xff\xff\xff\0" + bytes(maker) + b"\x34\x12" + bytes(number) + b"\x01\x22\x01\x03"
    body = head.ljust(54, b"\x11") + b"\x02\x3a" + b"\x80" * 16
    body += display_descriptor(0xFC, name) if name is not None else b"\x02\x3a" + b"\0" * 16
    body += display_descriptor(0xFF, serial) if serial is not None else b"\x02\x3a" + b"\0" * 16
    body += display_descriptor(0xFD, b"\x38\x4b\x1e\x51\x11\0\n")
    return wmi_block(base=b"\0" + (body + b"\0\0")[:127])  # byte 0 the driver's status, then the EDID


golden_edid = edid()
panelapp_loopback.update({
    "cec-address": wmi_result(201, wmi_block({1: 0x10, 3: 4})),
    "cec-address-all-ones": wmi_result(201, wmi_block({1: 0xFF, 2: 0xFF, 3: 0xFF})),
    "cec-edid": wmi_result(202, golden_edid),
    "cec-edid-failed": wmi_result(202, wmi_block({0: 228, 8: 0x04, 9: 0x21})),
    "cec-edid-no-descriptors": wmi_result(202, edid(name=None, serial=None)),
    "cec-edid-full-texts": wmi_result(202, edid(name=b"ABCDEFGHIJKLM", serial=b"0123456789012")),
    "cec-edid-bad-utf8": wmi_result(202, edid(name=b"\xff\xfe\xc3(\xe2\x82 \n", serial=b"\xc3\n")),
    "cec-edid-control": wmi_result(202, edid(name=b"\rA\tB\0C", serial=b"\0")),
    "cec-edid-serial-number": wmi_result(202, edid(serial=None, number=(0xFF, 0xFF, 0xFF, 0xFF))),
    "cec-edid-maker-edges": wmi_result(202, edid(maker=(0xFF, 0xFF))),
    "cec-edid-truncated": reply(0x50000001, (i32(202) + golden_edid)[:100]),
    "cec-edid-one-over": reply(0x50000001, i32(202) + golden_edid + b"x"),
    "cec-edid-size-above-bytes": reply(0x50000001, i32(202) + golden_edid, size=400),
    "cec-method-only": reply(0x50000001, i32(202)),
    "cec-hpd": wmi_result(203, wmi_block({1: 0x21})),
    "cec-ports": wmi_result(204, wmi_block({1: 3, 2: 0x05, 3: 0x03})),
    "cec-ports-every-bit": wmi_result(204, wmi_block({0: 226, 1: 255, 2: 0xFF, 3: 0x80})),
    "cec-power-set": wmi_result(205, wmi_block({0: 0})),
    "cec-power": wmi_result(206, wmi_block({1: 1})),
    "cec-switch-failed": wmi_result(207, wmi_block({0: 5})),
    "cec-volume": wmi_result(208, wmi_block()),
    "cec-pass-through": wmi_result(209, wmi_block({0: 3})),
    "cec-emulation": wmi_result(505, wmi_block({1: 3})),
    "cec-capability": wmi_result(601, wmi_block({1: 0xFF}, b"\x07" * 256)),
    "cec-led": wmi_result(101, wmi_block({1: 0x76}), code=0x50000005),
    "cec-unknown-method": wmi_result(999, golden_edid),
    "cec-negative-method": wmi_result(-202, golden_edid),
})

# --- wizard-link commands to the service: function id, sequence id, size, payload
def wizard(function, seq, payload=b"", size=None):
    return i32(function, seq, len(payload) if size is None else size) + payload


service_wizard = {
    "hdmi-port-1": wizard(0x90000001, 1, i32(1)),
    "hdmi-port-2": wizard(0x90000001, 2, i32(2)),
    "hdmi-port-short": wizard(0x90000001, 3, b"\1\0"),
    "primary-edid": wizard(0x90000003, 4, b"DEL-4242-primary\0"),
    "primary-edid-unterminated": wizard(0x90000003, 5, b"D" * 300),
    "primary-edid-bad-utf8": wizard(0x90000003, 6, b"\xff\xfe\xc3\x28\xe2\x82\0"),
    "primary-edid-empty": wizard(0x90000003, 7),
    "secondary-edid": wizard(0x90000005, 8, b"SAM-7-secondary\0"),
    "state-6": wizard(0x90000006, 9, i32(6)),
    "state-empty": wizard(0x90000006, 10),
    "state-2-bytes": wizard(0x90000006, 11, b"\6\0"),
    "compatibility": wizard(0x90000008, 12, i32(1)),
    "compatibility-empty": wizard(0x90000008, 13),
    "paired-info": wizard(0x90000009, 14, pair_record(KEY_A, KEY_B) + pair_record(KEY_B, KEY_A)),
    "paired-info-one-and-a-half": wizard(0x90000009, 15, pair_record(KEY_A, KEY_B) + pair_record(KEY_B, KEY_A)[:38]),
    "paired-info-unterminated": wizard(0x90000009, 16, b"A" * 152),
    "paired-info-many": wizard(0x90000009, 17, pair_record(KEY_A, KEY_B) * 800),
    "notice-id": wizard(0x90000002, 18, i32(1)),
    "unknown": wizard(0x1234, 19, b"zz"),
    "eleven-bytes": i32(0x90000001, 1) + b"\4\0\0",
    "empty": b"",
    "negative-size": wizard(0x90000001, 20, i32(1), size=-1),
    "size-above-bytes": wizard(0x90000003, 21, b"abc", size=50),
    "size-below-bytes": wizard(0x90000001, 22, i32(1, 2), size=4),
    "oversized": wizard(0x90000003, 23, b"\xff" * 65495),
}

# --- announcements: type 1 and 2 device records, type 3 status
def announce(kind, ip, key, ids, host=b"device-x", ports=1, mode=3, state=6):
    out = u32(kind, ip) + i32(ports, mode, state) + field(key, 33)
    if kind != 1:
        out += field(host, 33)
    return out + b"".join(field(i, 256) for i in ids)


def status_announce(status, ip, own, partner):
    return u32(3) + i32(status) + u32(ip) + field(own, 33) + field(partner, 33)


t1 = announce(1, 0x0AC80005, b"c" * 32, [b"DEL-9000", b"SAM-9001"])
t2 = announce(2, 0x0AC80006, b"d" * 32, [b"LG-1"])
service_announcement = {
    "type1": t1,
    "type2": t2,
    "type3": status_announce(1, 0x0AC80002, KEY_A, KEY_B),
    "type1-no-ids": announce(1, 0x0AC80005, b"c" * 32, []),
    "type2-own-address": announce(2, 0x0AC80001, b"e" * 32, [b"X"]),
    "type2-no-address": announce(2, 0, b"e" * 32, [b"X"]),
    "type2-peer-unchanged": announce(2, 0x0AC80002, b"b" * 32, [b"DEL-4243", b"SAM-7"], ports=1),
    "type2-peer-moved": announce(2, 0x0AC80009, b"b" * 32, [b"DEL-4243", b"SAM-7"]),
    "type2-own-key": announce(2, 0x0AC80007, b"a" * 32, [b"DEL-4242-primary"]),
    "type1-shares-display": announce(1, 0x0AC80008, b"f" * 32, [b"DEL-4243"]),
    "type1-fills-addressless": announce(1, 0x0AC8000A, b"g" * 32, [b"D-other"]),
    "type1-truncated": t1[:52],
    "type2-truncated": t2[:85],
    "type1-partial-id": t1[:53 + 100],
    "type3-truncated": status_announce(1, 1, KEY_A, KEY_B)[:40],
    "type2-key-unterminated": u32(2, 0x0AC80006) + i32(1, 3, 6) + b"k" * 33 + b"h" * 33 + b"i" * 256,
    "type2-bad-utf8": announce(2, 0x0AC80006, b"\xff" * 32, [b"\xc3\x28" * 127, b"\xe2\x82"], host=b"\xfe\xff"),
    "type4": u32(4) + t1[4:],
    "type-negative": u32(0xFFFFFFFF) + t1[4:],
    "three-bytes": b"\1\0\0",
    "empty": b"",
    "oversized": announce(2, 0x0AC80006, b"d" * 32, [b"id-%d" % n for n in range(250)]),
}

# --- answers to the wizard: stated address, function id, sequence id (taken
# relative to the queued command's by the harness), status, size, payload
def answer(address, function, seq, payload=b"", status=1, size=None):
    return u32(address) + i32(function, seq, status, len(payload) if size is None else size) + payload


wizard_answer = {
    "state-answer": answer(0x7F000001, 0x90000006, 0, i32(1)),
    "state-answer-no-payload": answer(0x7F000001, 0x90000006, 0),
    "other-device": answer(0x7F000002, 0x90000006, 0, i32(1)),
    "other-function": answer(0x7F000001, 0x90000001, 0, i32(1)),
    "earlier-sequence": answer(0x7F000001, 0x90000006, -1, i32(1)),
    "later-sequence": answer(0x7F000001, 0x90000006, 1, i32(1)),
    "notice-second-port": answer(0x7F000001, 0x90000002, -5, i32(1)),
    "status-failed": answer(0x7F000001, 0x90000006, 0, i32(0), status=0),
    "nineteen-bytes": answer(0x7F000001, 0x90000006, 0)[:19],
    "empty": b"",
    "negative-size": answer(0x7F000001, 0x90000006, 0, i32(1), size=-1),
    "size-above-bytes": answer(0x7F000001, 0x90000006, 0, i32(1), size=4000),
    "bad-utf8-payload": answer(0x7F000001, 0x90000003, 0, b"\xff\xfe\xc3("),
    "oversized": answer(0x7F000001, 0x90000006, 0, b"\xff" * 65487),
}

# --- announcements as the wizard reads them: device records, many keys, status
wizard_announcement = dict(service_announcement)
wizard_announcement.update({
    "type3-unterminated-keys": u32(3) + i32(1) + u32(0x0AC80002) + b"k" * 66,
    "type3-negative-status": status_announce(-7, 0x0AC80002, KEY_A, KEY_B),
    "type3-bad-utf8": status_announce(1, 0x0AC80002, b"\xff" * 32, b"\xc3" * 32),
    "type3-long": status_announce(0, 0x0AC80002, KEY_A, KEY_B) + b"x" * 1000,
    "type2-spaced-key": announce(2, 0x0AC8000B, b"  " + b"c" * 30, [b"DEL-9000"], host=b" named "),
    "type1-empty-key": announce(1, 0x0AC8000C, b"", [b"X"]),
    # the two devices the harness's wizard walks, with ports beyond the two bits
    "type2-walked-ports-5": announce(2, 0x0AC80005, b"c" * 32, [b"DEL-9000"], host=b"walked", ports=5, mode=1, state=0),
    "type2-walked-ports-7": announce(2, 0x0AC80006, b"d" * 32, [b"LG-1"], host=b"walked", ports=7, mode=1, state=0),
    "type2-walked-ports-4": announce(2, 0x0AC80005, b"c" * 32, [], host=b"walked", ports=4, mode=1, state=0),
    "type1-walked-ports-255": announce(1, 0x0AC80006, b"d" * 32, [b"LG-1"], ports=255, mode=1, state=0),
    "type2-walked-ports-negative": announce(2, 0x0AC80005, b"c" * 32, [], host=b"walked", ports=-1, mode=1, state=0),
    "type2-walked-port-one-lost": announce(2, 0x0AC80005, b"c" * 32, [], host=b"walked", ports=2, mode=1, state=0),
    "type2-walked-emulation-on": announce(2, 0x0AC80006, b"d" * 32, [], host=b"walked", ports=3, mode=3, state=0),
})

# --- heartbeats: the sender's key as text
service_heartbeat = {
    "peer": KEY_B,
    "short-peer": b"peer-b",
    "other-key": KEY_A,
    "leading-space": b" peer-b",
    "trailing-tab": b"peer-b\t",
    "both-sides": b"\npeer-b ",
    "truncated": KEY_B[:16],
    "zero-inside": b"peer-b\0junk",
    "one-over": KEY_B + b"x",
    "oversized": KEY_B * 2000,
    "bad-utf8": b"\xffpeer-b",
    "cut-utf8": b"peer-b\xc3",
    "empty": b"",
}

# --- settings files: first byte the file, then its text
SERVICE_FILES = ["advanced", "dependency", "edid", "state", "failover", "paired"]
PANELAPP_FILES = ["applications", "advanced", "dependency", "edid", "state", "paired", "servers"]

advanced = b'<AdvancedSetting AlwaysShow="1" EnableWDT="0" TimeOutValue="60" ApplicationPath="" PlayerFailOverValue="0"/>\n'
dependency = (b'<PltDependencySetting PlatformCapable="1" DriverPresent="1" PlayerFailoverCapability="1" '
              b'IsHardwareLEDSupports="1" ServerMonitorCapability="1" AdvancedSettingCapability="1" AlwaysWDT="0"/>\n')
edid = (b'<EDIDInfo>\n <Detail manufacture_name="Maker One" EDID="md5-one"/>\n'
        b' <Detail manufacture_name="Maker &amp; &lt;Two&gt;" EDID="md5-two"/>\n</EDIDInfo>\n')
state = b'<KybConfigurationSetting CurrentKybDisplayState="4" CurrentKybState="6" ConfigStatus="1"/>\n'
failover = (b"<QeldPlayerFailoverCapability><Platform>KYBM1</Platform><Platform>KYBM2</Platform>"
            b"<Platform>KYBM3</Platform></QeldPlayerFailoverCapability>\n")
paired = (b'<ConfiguredKYBKeysDetails>\n <PairedKYBsDetailTag SelfKybKey="' + KEY_A + b'" PairedKYBKey="' + KEY_B
          + b'"/>\n <PairedKYBsDetailTag SelfKybKey="' + KEY_B + b'" PairedKYBKey="' + KEY_A
          + b'"/>\n</ConfiguredKYBKeysDetails>\n')
app_entry = (b"<WdtApplication>\n <Name>Player</Name>\n <Path>/opt/player/bin/player</Path>\n"
             b" <TimeOutValue>60</TimeOutValue>\n <FailureMax>3</FailureMax>\n <FailureCount>0</FailureCount>\n"
             b" <MonitoringEnabled>true</MonitoringEnabled>\n <LedMonitoringEnabled>false</LedMonitoringEnabled>\n"
             b" <FirstFailureFlag>true</FirstFailureFlag>\n <State>RUNNING</State>\n"
             b" <_previousState>NOT_RUNNING</_previousState>\n <IsValidationEnabled>false</IsValidationEnabled>\n"
             b"</WdtApplication>\n")
applications = b"<ArrayOfWdtApplication>\n" + app_entry + app_entry.replace(b"Player", b"Kiosk") + b"</ArrayOfWdtApplication>\n"
server_entry = (b"<ServerMonitorElement>\n <ServerName>www.example.org</ServerName>\n"
                b" <RefreshIntervalValue>60</RefreshIntervalValue>\n <ServerMonitoringEnabled>1</ServerMonitoringEnabled>\n"
                b" <ServerKey>1700000000</ServerKey>\n <IsValidationEnabled>false</IsValidationEnabled>\n"
                b"</ServerMonitorElement>\n")
servers = b"<ArrayOfServerMonitor>\n" + server_entry + server_entry.replace(b"www.example.org", b"10.0.0.7:8080") + b"</ArrayOfServerMonitor>\n"

GOLDEN = {"advanced": advanced, "dependency": dependency, "edid": edid, "state": state, "failover": failover,
          "paired": paired, "applications": applications, "servers": servers}


def deep(depth):
    return b"<a>" * depth + b"</a>" * depth


def variants(name, text):
    yield name, text
    yield name + "-truncated", text[: len(text) // 2]
    yield name + "-no-end", text[:-3]
    yield name + "-bad-utf8", text.replace(b">", b">\xff\xfe\xc3(", 1)
    yield name + "-deep", text.replace(b">", b">" + deep(2000), 1)
    yield name + "-big", text.replace(b">", b">" + b"<!-- " + b"x" * 60000 + b" -->", 1)


def settings(files):
    seeds = {}
    for index, name in enumerate(files):
        tag = bytes([index])
        for seed, text in variants(name, GOLDEN[name]):
            seeds[seed] = tag + text
        seeds[name + "-empty"] = tag
        seeds[name + "-not-xml"] = tag + b"\x00\x01 not xml"
        seeds[name + "-doctype"] = tag + b'<!DOCTYPE a [<!ENTITY e "' + b"x" * 100 + b'">]>' + GOLDEN[name]
    numbers = b'<AdvancedSetting AlwaysShow="99999999999" EnableWDT="-1" TimeOutValue="0x10" ApplicationPath="/opt/&#xD;x&#9;" PlayerFailOverValue=" 1"/>'
    if "advanced" in files:
        seeds["advanced-odd-numbers"] = bytes([files.index("advanced")]) + numbers
    if "edid" in files:
        seeds["edid-many"] = bytes([files.index("edid")]) + b"<EDIDInfo>" + b'<Detail manufacture_name="m" EDID="e"/>' * 1500 + b"</EDIDInfo>"
        seeds["edid-control"] = bytes([files.index("edid")]) + b'<EDIDInfo><Detail manufacture_name="a&#xD;b" EDID="  x  "/></EDIDInfo>'
    if "paired" in files:
        seeds["paired-long-keys"] = bytes([files.index("paired")]) + paired.replace(KEY_A, KEY_A * 3)
        seeds["paired-short-keys"] = bytes([files.index("paired")]) + paired.replace(KEY_A, b" a ").replace(KEY_B, b"\xc3\xa9" * 20)
        seeds["paired-key-cut-in-character"] = bytes([files.index("paired")]) + paired.replace(KEY_B, b"a" + b"\xc3\xa9" * 20)
    if "applications" in files:
        i = bytes([files.index("applications")])
        seeds["applications-control"] = i + applications.replace(b"Player", b"Pl&#xD;ay&#9;er ")
        seeds["applications-many"] = i + b"<ArrayOfWdtApplication>" + app_entry * 300 + b"</ArrayOfWdtApplication>"
    if "servers" in files:
        i = bytes([files.index("servers")])
        seeds["servers-odd-numbers"] = i + servers.replace(b">60<", b">99999999999<").replace(b">1700000000<", b">-9223372036854775809<")
    return seeds


# --- pairingtool's saved topology list, as its store writes it
FOLDER = b"/home/op/.local/share/Tesk Korv Suite Configuration Tool"


def image_setting(name, date=b"2026-01-02_03-04-05", path=None):
    return (b' <ImageSetting Imgname="' + name + b'" imgpath="' + (path or FOLDER + b"/" + name)
            + b'" imgModifiedDate="' + date + b'"/>\n')


image_list = b"<ImageList>\n" + image_setting(b"QELD_TOPOLOGY_1.png") + image_setting(b"saved one.png") + b"</ImageList>\n"
wizard_imagesetting = dict(variants("list", image_list))
wizard_imagesetting.update({
    "empty": b"",
    "not-xml": b"\x00\x01 not xml",
    "empty-list": b"<ImageList/>",
    "doctype": b'<!DOCTYPE ImageList [<!ENTITY e "' + b"x" * 100 + b'">]>' + image_list.replace(b"saved one", b"&e;"),
    "external-entity": b'<!DOCTYPE ImageList [<!ENTITY e SYSTEM "/etc/passwd">]>' + image_list.replace(b"saved one", b"&e;"),
    "declaration": b'<?xml version="1.0" encoding="UTF-8"?>\n' + image_list,
    "version-1-1": b'<?xml version="1.1"?>' + image_list.replace(b"saved one", b"a&#x1;b"),
    "latin1": b'<?xml version="1.0" encoding="ISO-8859-1"?>' + image_list.replace(b"saved one", b"caf\xe9"),
    "utf16-declared": b'<?xml version="1.0" encoding="UTF-16"?>' + image_list,
    "bom": b"\xef\xbb\xbf" + image_list,
    "other-root": image_list.replace(b"ImageList", b"Other"),
    "namespace": image_list.replace(b"<ImageList>", b'<ImageList xmlns="urn:x">'),
    "extra-element": image_list.replace(b"</ImageList>", b"<Foo/></ImageList>"),
    "text-inside": image_list.replace(b"/>\n</ImageList>", b">text</ImageSetting></ImageList>"),
    "missing-attribute": b'<ImageList><ImageSetting imgpath="p" imgModifiedDate="d"/></ImageList>',
    "extra-attribute": image_list.replace(b"<ImageSetting ", b'<ImageSetting extra="1" ', 1),
    "control": image_list.replace(b"saved one", b"a&#xD;b&#9;c&#10;d&#x20;"),
    "literal-breaks": image_list.replace(b"saved one", b"a\nb\tc\r\nd"),
    "markup-characters": image_list.replace(b"saved one", b"&lt;a&gt; &amp; &quot;b&quot; &apos;c&apos;"),
    "astral": image_list.replace(b"saved one", b"\xf0\x9f\x98\x80&#x1F601;"),
    "surrogate-reference": image_list.replace(b"saved one", b"&#xD800;"),
    "surrogate-bytes": image_list.replace(b"saved one", b"\xed\xa0\x80"),
    "noncharacter": image_list.replace(b"saved one", b"&#xFFFE;"),
    "nul": image_list.replace(b"saved one", b"a\0b"),
    "traversal": image_setting(b"../../etc/passwd").join([b"<ImageList>", b"</ImageList>"]),
    "long-name": image_list.replace(b"saved one", b"n" * 60000),
    "many": b"<ImageList>" + image_setting(b"x.png") * 1500 + b"</ImageList>",
    "undeclared-prefix": image_list.replace(b"imgModifiedDate=", b"d:imgModifiedDate=", 1),
    "comment-and-instruction": image_list.replace(b"<ImageList>\n", b"<ImageList><!-- c --><?pi x?>"),
})

write("service/fuzz/corpus/loopback", service_loopback)
write("app/fuzz/corpus/loopback", panelapp_loopback)
write("service/fuzz/corpus/wizard", service_wizard)
write("service/fuzz/corpus/announcement", service_announcement)
write("service/fuzz/corpus/heartbeat", service_heartbeat)
write("wizard/fuzz/corpus/answer", wizard_answer)
write("wizard/fuzz/corpus/announcement", wizard_announcement)
write("wizard/fuzz/corpus/imagesetting", wizard_imagesetting)
write("service/fuzz/corpus/settings", settings(SERVICE_FILES))
write("app/fuzz/corpus/settings", settings(PANELAPP_FILES))

#!/bin/sh
# Opens the inbound UDP ports guardservice listens on: 9083 (heartbeats),
# 9088 (the pairing wizard) and 45454 (device discovery, IPv4 and IPv6
# groups). Run by guardservice at every start, so it must be idempotent: the
# rules live in a table of their own, made anew on each run. It never
# flushes other rules nor changes a policy.
set -u

PATH=/usr/sbin:/usr/bin:/sbin:/bin
export PATH

PORTS="9083, 9088, 45454"

if command -v nft >/dev/null 2>&1; then
    # One transaction: create the table (no-op when it exists), delete it
    # with its old rules, make it anew. Priority -10 runs before the usual
    # filter chains, whose drop policy then never sees these packets.
    if nft -f - <<RULES
table inet guardservice
delete table inet guardservice
table inet guardservice {
    chain input {
        type filter hook input priority -10; policy accept;
        udp dport { $PORTS } accept
    }
}
RULES
    then
        # An accept in one chain does not overrule a drop in another: where
        # the usual "inet filter" input chain exists, our rule goes there
        # too, once (the previous run's rule, found by its comment, goes).
        if nft list chain inet filter input >/dev/null 2>&1; then
            for handle in $(nft -a list chain inet filter input |
                sed -n 's/.*comment "guardservice".*# handle \([0-9][0-9]*\)$/\1/p'); do
                nft delete rule inet filter input handle "$handle"
            done
            nft insert rule inet filter input udp dport "{ $PORTS }" accept comment '"guardservice"' ||
                echo "nft could not add the rule to inet filter input" >&2
        fi
        echo "inbound UDP $PORTS open (nftables table inet guardservice)"
        exit 0
    fi
    echo "nft could not load the guardservice rules" >&2
    exit 1
fi

if command -v iptables >/dev/null 2>&1; then
    ok=0
    for ipt in iptables ip6tables; do
        command -v "$ipt" >/dev/null 2>&1 || continue
        for port in 9083 9088 45454; do
            "$ipt" -C INPUT -p udp --dport "$port" -j ACCEPT 2>/dev/null ||
                "$ipt" -I INPUT -p udp --dport "$port" -j ACCEPT || ok=1
        done
    done
    if [ "$ok" -eq 0 ]; then
        echo "inbound UDP $PORTS open (iptables)"
        exit 0
    fi
    echo "iptables could not add the guardservice rules" >&2
    exit 1
fi

echo "no firewall tool found (nft, iptables): nothing to open"
exit 0

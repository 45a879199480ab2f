#!/usr/bin/env bash
# scripts/lib/bridge-requests.awk on boardlinkd's own log lines (taken from
# a run of scripts/boardlinkd-demo.sh, cut down): each request paired with
# its answer by "trans_id" even when answers come in another order, a
# failed call shown with its result, a request left unanswered said so.
#   tests/scripts/bridge-requests-test.sh SOURCE
set -euo pipefail
source=$1
h='[2026-12-14 08:24:07.764] [Brivanta] [debug] [boardlinkd] :'
got=$(awk -f "$source/scripts/lib/bridge-requests.awk" <<LOG
[2026-12-14 08:24:07.638] [Brivanta] [info] [boardlinkd] : enter onStart
$h Received pid: 11583
$h c2s MQNAME /MQ_C2S_11583.emu31a71a38 , fd 9
$h send message to client /MQ_S2C_11583.emu31a71a38: {"msgtype":"response","param":{"result":1},"type":"bridge"}
$h Received message from client 11583: {"msgtype":"request","param":{"func":"boardstr","length":256,"method":"get","type":"manufacturer"},"trans_id":11,"type":"boardstr"}
$h Received message from client 11583: {"msgtype":"request","param":{"func":"boardstr","length":256,"method":"get","type":"hwrevision"},"trans_id":12,"type":"boardstr"}
$h Received message from client 11583: {"msgtype":"request","param":{"func":"temperature","method":"get","type":"motherboard"},"trans_id":13,"type":"boardinfo"}
$h Received message from client 11583: {"msgtype":"request","param":{"freq":440,"func":"beep","method":"set","time":1500},"trans_id":14,"type":"beep"}
$h send message to client /MQ_S2C_11583.emu31a71a38: {"msgtype":"response","param":{"func":"temperature","result":1,"type":"motherboard","value":38.12300109863281},"trans_id":13,"type":"boardinfo"}
$h send message to client /MQ_S2C_11583.emu31a71a38: {"msgtype":"response","param":{"func":"boardstr","length":9,"result":1,"type":"manufacturer","value":"Bri, \"v\" anta"},"trans_id":11,"type":"boardstr"}
$h send message to client /MQ_S2C_11583.emu31a71a38: {"msgtype":"response","param":{"func":"boardstr","length":0,"result":-2,"type":"hwrevision"},"trans_id":12,"type":"boardstr"}
$h Close qid_c2s queue successfully.
[2026-12-14 08:24:07.767] [Brivanta] [info] [boardlinkd] : enter onStop
LOG
)
want='    08:24:07.638  started
    08:24:07.764  registration of pid 11583 -> result 1
    08:24:07.764  boardstr get manufacturer -> "Bri, \"v\" anta"
    08:24:07.764  boardstr get hwrevision -> result -2
    08:24:07.764  boardinfo get temperature motherboard -> 38.1
    08:24:07.764  beep set -> no answer
    08:24:07.764  dispose
    08:24:07.767  stopping'
if [ "$got" != "$want" ]; then
  diff <(echo "$want") <(echo "$got") || true
  exit 1
fi
echo "bridge request lines: as wanted"

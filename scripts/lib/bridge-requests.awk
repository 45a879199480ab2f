# boardlinkd's log lines as a person reads them: each request with its
# answer on one line ("boardstr get manufacturer -> "Brivanta""), the
# registration and the start and stop, instead of the raw JSON.
#   grep -F '[boardlinkd]' log.txt | awk -f scripts/lib/bridge-requests.awk
# Requests and answers are paired by their "trans_id"; a request without an
# answer shows "-> no answer". Lines it does not know are left out, those
# saying something failed or was refused kept as they are.

# The value of a flat JSON member ("key":"text" or "key":number/true/false)
# in s; "" when absent. Text keeps its quotes.
function member(s, key,    v) {
  if (!match(s, "\"" key "\":(\"([^\"\\\\]|\\\\.)*\"|[^,}]*)")) return ""
  v = substr(s, RSTART + length(key) + 3, RLENGTH - length(key) - 3)
  return v
}
function unquote(v) { return (v ~ /^".*"$/) ? substr(v, 2, length(v) - 2) : v }
# The request's "param" object (flat), and the rest of the message.
function param(s) { return match(s, /"param":\{[^}]*\}/) ? substr(s, RSTART, RLENGTH) : "" }
function outer(s) { sub(/"param":\{[^}]*\}/, "", s); return s }
function clock(line) { return match(line, /[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\.[0-9]+/) ? substr(line, RSTART, RLENGTH) : "" }
function show(t, text) { lines[++n] = "    " t "  " text }

/Received pid: / { pid = $NF; show(clock($0), "registration of pid " pid); registration = n; next }
/send message to client .*"type":"bridge"/ {
  if (registration) lines[registration] = lines[registration] " -> result " member(param($0), "result")
  registration = 0
  next
}
/Received message from client/ {
  json = substr($0, index($0, "{"))
  p = param(json)
  words = unquote(member(outer(json), "type")) " " unquote(member(p, "method"))
  func_ = unquote(member(p, "func"))
  what = unquote(member(p, "type"))
  if (func_ != "" && func_ != unquote(member(outer(json), "type"))) words = words " " func_
  if (what != "" && what != func_) words = words " " what
  id = member(outer(json), "trans_id")
  show(clock($0), words)
  pending[id] = n
  next
}
/send message to client/ {
  json = substr($0, index($0, "{"))
  id = member(outer(json), "trans_id")
  if (!(id in pending)) next
  p = param(json)
  result = member(p, "result")
  answer = member(p, "value")
  if (answer == "") answer = member(p, "product")
  if (result != "1") answer = "result " result
  else if (answer ~ /^-?[0-9]+\.[0-9][0-9][0-9]/) answer = sprintf("%.1f", answer)
  else if (answer == "") answer = "done"
  lines[pending[id]] = lines[pending[id]] " -> " answer
  delete pending[id]
  next
}
/Close qid_c2s queue/ { show(clock($0), "dispose"); next }
/enter on(Start|Stop)/ { show(clock($0), ($0 ~ /onStart/) ? "started" : "stopping"); next }
/refused|fail/ { show(clock($0), substr($0, index($0, "] : ") + 4)); next }
END {
  for (id in pending) lines[pending[id]] = lines[pending[id]] " -> no answer"
  for (i = 1; i <= n; i++) print lines[i]
}

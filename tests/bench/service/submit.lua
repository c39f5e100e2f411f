-- Each request submits the recorded run for a random seeded player (the claim in the query).
local players = tonumber(os.getenv("PLAYERS") or "1000000")
local f = assert(io.open(os.getenv("REPLAY"), "rb"))
local body = f:read("*a")
f:close()
local claim = os.getenv("CLAIM") -- "score=..&size=..&level=..&version=.."
math.randomseed(os.time() + 1)
request = function()
    local n = math.random(0, players - 1)
    return wrk.format("POST", "/v1/submissions?account=bench-" .. n .. "&" .. claim,
                      {["Authorization"] = "Bearer bench-token-" .. n,
                       ["Content-Type"] = "application/octet-stream"}, body)
end

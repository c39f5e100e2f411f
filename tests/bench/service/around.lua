-- Each request reads the board around a random one of the seeded players.
local players = tonumber(os.getenv("PLAYERS") or "1000000")
math.randomseed(os.time())
request = function()
    local n = math.random(0, players - 1)
    return wrk.format("GET", "/v1/leaderboards/score/all?limit=0&around=5",
                      {["Authorization"] = "Bearer bench-token-" .. n})
end

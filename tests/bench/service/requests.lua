-- wrk requests for the service's load figures. MODE (env): top, around, submit or mixed (95 % reads
-- split between top and around, 5 % submissions). TOKENS (env): how many seeded players have the
-- token "bench-token-I".
local mode = os.getenv("MODE") or "top"
local tokens = tonumber(os.getenv("TOKENS") or "1000")
local replay = string.rep("\0", 64) -- not a real run: refused by the verifier, stored all the same

local function player()
  local i = math.random(0, tokens - 1)
  return i, { ["Authorization"] = "Bearer bench-token-" .. i }
end

local function top()
  return wrk.format("GET", "/v1/leaderboards/score/all?limit=100")
end

local function around()
  local _, h = player()
  return wrk.format("GET", "/v1/leaderboards/score/all?limit=0&around=5", h)
end

local function submit()
  local i, h = player()
  h["Content-Type"] = "application/octet-stream"
  local path = string.format("/v1/submissions?account=bench-%d&score=%d&size=%d&level=1&version=bench",
                             i, math.random(0, 100000), math.random(0, 1000))
  return wrk.format("POST", path, h, replay)
end

function setup(thread)
  thread:set("seed", math.random(1, 1e9))
end

function init(args)
  math.randomseed(seed or os.time())
end

request = function()
  if mode == "top" then return top() end
  if mode == "around" then return around() end
  if mode == "submit" then return submit() end
  local r = math.random(100)
  if r <= 5 then return submit() end
  if r <= 50 then return top() end
  return around()
end


-- The base mod: the ten nodes the world generator places, in the order that gives their ids.
local nodes = {
  {"air", "#9DD3F0"},     -- sky blue
  {"grass", "#4CB83A"},   -- bright green
  {"dirt", "#8A5A2E"},    -- brown
  {"stone", "#8C8C8C"},   -- grey
  {"mese", "#F2D03B"},    -- yellow ore
  {"bedrock", "#3A3A44"}, -- dark slate
  {"sand", "#E6D69A"},    -- pale sand
  {"water", "#2660C8"},   -- deep blue
  {"wood", "#5C3317"},    -- dark bark
  {"leaves", "#1E6B28"},  -- dark green
}

for _, node in ipairs(nodes) do
  quillonmarsh.define_node("quillonmarsh:" .. node[1], node[2])
end

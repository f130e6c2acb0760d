!LOG depth 6

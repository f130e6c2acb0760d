!LOG backslash path

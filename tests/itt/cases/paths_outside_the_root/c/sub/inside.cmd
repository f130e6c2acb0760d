!LOG inside the root

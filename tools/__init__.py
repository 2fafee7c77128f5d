"""Content tools: programs that write files under content/."""

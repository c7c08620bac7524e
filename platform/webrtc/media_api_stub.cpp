// Holds the meta-object of the media interface until the user agent library carries it.
